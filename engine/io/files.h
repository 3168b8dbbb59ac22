#pragma once
// Small file helpers used by everything that keeps data on disk.
#include <filesystem>
#include <optional>
#include <string>

namespace vex {

/// Reads a whole file; nullopt when it cannot be opened or read (a directory, an I/O error).
std::optional<std::string> readFile(const std::filesystem::path& path);

/// Replaces a file's content so that after a crash at any moment it holds either
/// the old or the new content: writes a sibling temporary file, flushes it to
/// disk and renames it over the target. Returns false (and logs) on failure,
/// leaving the old file untouched.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& content);

/// Moves a damaged file aside as "<name>.damaged-<n>" (the first free n) so
/// nothing is lost; returns the new path, or nullopt if it could not be moved.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& path);

}  // namespace vex

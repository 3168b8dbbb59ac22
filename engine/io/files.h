#pragma once
// Small file helpers used by everything that keeps data on disk.
#include <filesystem>
#include <optional>
#include <string>

namespace vex {

/// Reads a whole file; nullopt when it cannot be opened or read (a directory, an I/O error).
std::optional<std::string> readFile(const std::filesystem::path& path);

/// What readSmallFile found.
enum class SmallFileStatus {
  Read,        ///< a regular file; `text` holds its first bytes
  Missing,     ///< nothing at that path (or a link to nothing)
  NotRegular,  ///< a directory, FIFO, device or socket: never read
  Unreadable,  ///< there, but it could not be opened or read
};

struct SmallFile {
  SmallFileStatus status = SmallFileStatus::Missing;
  std::string text;
};

/// Reads at most `maxBytes` from the start of a regular file, without ever
/// blocking on a FIFO or reading a device: anything but a regular file is
/// NotRegular and is not read.
SmallFile readSmallFile(const std::filesystem::path& path, size_t maxBytes);

/// Replaces a file's content so that after a crash at any moment it holds either
/// the old or the new content: writes a sibling temporary file, flushes it to
/// disk and renames it over the target. The temporary file is always made
/// afresh (never through a link left at its name), so nothing but the target
/// is ever written. Returns false (and logs) on failure, leaving the old file
/// untouched. `durable` false leaves out the flushes, for content whose loss
/// in a power cut changes nothing (the file would read as its default anyway);
/// a crashed or killed process still leaves the old or the new content.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& content,
                         bool durable = true);

/// Moves a damaged file aside as "<name>.damaged-<n>" (the first free n) so
/// nothing is lost; returns the new path, or nullopt if it could not be moved.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& path);

}  // namespace vex

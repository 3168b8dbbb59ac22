#pragma once
// The pictures of a resource folder as their headers describe them: whether a
// file is there, and a texture of its size, with one warning for each file
// that cannot be read. Both picture stores start from this.
//
// A folder may also hold a size table (kPictureSizesFile): one line per picture,
// "width height file", giving the sizes of plain pictures that are not there because a
// sharper file stands in for them on this screen (the browser's packs ship only the files
// a screen of their scale draws). A picture is sized in points by its plain file, so the
// table keeps that size without the file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/display/texture.h"

namespace vex {

inline constexpr const char* kPictureSizesFile = "picture_sizes.txt";

class PictureFiles {
 public:
  explicit PictureFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}

  /// Whether the folder holds `file`, asked of the disk once a file: the folder stays as it
  /// is for a run.
  bool exists(const std::string& file) const;
  /// A texture of `file`'s size with `id`, nothing decoded; nullptr (warned
  /// once per file) when its header cannot be read.
  std::shared_ptr<Texture> describe(const std::string& file, uint32_t id);
  /// `file`'s size in pixels: the size table's where it lists the file, else its header's;
  /// false (warned once per file) when neither has it.
  bool size(const std::string& file, int& w, int& h);
  const std::filesystem::path& dir() const { return dir_; }

 private:
  void warnMissing(const std::string& file);
  /// Reads the size table on first use; a line that does not read is warned of and skipped.
  const std::map<std::string, std::pair<int, int>>& table();

  std::filesystem::path dir_;
  std::map<std::string, bool> missingLogged_;
  mutable std::map<std::string, bool> exists_;  // asked of the disk once a file
  bool tableRead_ = false;
  std::map<std::string, std::pair<int, int>> table_;
  // Sizes read from headers: text is sized glyph by glyph, every time it is printed.
  std::map<std::string, std::pair<int, int>> headerSizes_;
};

}  // namespace vex

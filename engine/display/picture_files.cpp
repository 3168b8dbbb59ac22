/*
 * Answers whether a picture exists and how large it is without decoding it, remembering answers by
 * file name. A size comes from the table, then from headers already read, then from the disk.
 * Failed header reads in either path share one warning record.
 */
#include "engine/display/picture_files.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/picture_size.h"

namespace vex {

bool PictureFiles::exists(const std::string& file) const {
  // Every picture made asks after its sharper variants; the folder stays as it is for the run.
  auto it = exists_.find(file);
  if (it == exists_.end()) {
    std::error_code ec;
    // The error code overload turns a failed lookup into false instead of an exception, and that
    // false is cached too.
    it = exists_.emplace(file, std::filesystem::is_regular_file(dir_ / file, ec)).first;
  }
  return it->second;
}

void PictureFiles::warnMissing(const std::string& file) {
  if (missingLogged_[file]) return;
  missingLogged_[file] = true;
  logWarning("cannot load picture " + file);
}

std::shared_ptr<Texture> PictureFiles::describe(const std::string& file, uint32_t id) {
  int w = 0, h = 0;
  if (!readPictureSize(dir_ / file, w, h)) {
    warnMissing(file);
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->file = file;
  t->pixelWidth = w;
  t->pixelHeight = h;
  t->id = id;
  return t;
}

const std::map<std::string, std::pair<int, int>>& PictureFiles::table() {
  if (tableRead_) return table_;
  // Set before opening, so an absent table stays empty and is not tried again.
  tableRead_ = true;
  std::ifstream in(dir_ / kPictureSizesFile);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    int w = 0, h = 0;
    std::string file, extra;
    // The extra read rejects names with spaces: "40 30 my pic.png" leaves "pic.png" over and is
    // skipped.
    if (fields >> w >> h >> file && !(fields >> extra) && w > 0 && h > 0)
      table_[file] = {w, h};
    else
      logWarning(std::string(kPictureSizesFile) + " line " + std::to_string(number) +
                 " is not \"width height file\"; skipped");
  }
  return table_;
}

bool PictureFiles::size(const std::string& file, int& w, int& h) {
  using Sizes = std::map<std::string, std::pair<int, int>>;
  for (const Sizes* known : {&table(), static_cast<const Sizes*>(&headerSizes_)}) {
    if (auto it = known->find(file); it != known->end()) {
      w = it->second.first;
      h = it->second.second;
      return true;
    }
  }
  if (readPictureSize(dir_ / file, w, h)) {
    // Only successes are kept; a failed file has its header tried again next call.
    headerSizes_[file] = {w, h};
    return true;
  }
  warnMissing(file);
  return false;
}

}  // namespace vex

#pragma once
// The size of a picture file, read from its header: enough for laying out a
// scene that nothing draws.
#include <filesystem>

namespace vex {

/// Width and height from a PNG or JPEG header; false when it is neither or is cut short.
bool readPictureSize(const std::filesystem::path& path, int& w, int& h);

}  // namespace vex

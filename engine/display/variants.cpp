#include "engine/display/variants.h"

namespace vex {

PictureVariant choosePictureVariant(const std::string& baseFile, double s, bool hasAt2,
                                    bool hasAt4) {
  if (hasAt4 && s < 0.3) return {withSuffix(baseFile, "@4"), 0.25, 4};
  if (hasAt2 && s < 1) return {withSuffix(baseFile, "@2"), 0.5, 2};
  return {baseFile, 1, 1};
}

std::string withSuffix(const std::string& file, const std::string& suffix) {
  auto dot = file.rfind('.');
  auto slash = file.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

}  // namespace vex

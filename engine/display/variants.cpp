/*
 * Chooses the file of a picture or sheet that suits a content scale, trying the sharpest existing
 * one first.
 */
#include "engine/display/variants.h"

namespace vex {

bool wantsAt4(VariantRule rule, double s) {
  // A picture's thresholds are in pixels per point, the inverse of s.
  return rule == VariantRule::Picture ? s * 4 <= 1 : s < 0.3;
}

bool wantsAt2(VariantRule rule, double s) {
  return rule == VariantRule::Picture ? s * 1.5 <= 1 : s < 1;
}

PictureVariant choosePictureVariant(const std::string& baseFile, VariantRule rule, double s,
                                    bool hasAt2, bool hasAt4) {
  // A picture at s = 0.25 just reaches "@4" (0.25 * 4 = 1); without that file it falls through to
  // "@2".
  if (hasAt4 && wantsAt4(rule, s)) return {withSuffix(baseFile, "@4"), 0.25, 4};
  if (hasAt2 && wantsAt2(rule, s)) return {withSuffix(baseFile, "@2"), 0.5, 2};
  return {baseFile, 1, 1};
}

std::string withSuffix(const std::string& file, const std::string& suffix) {
  auto dot = file.rfind('.');
  auto slash = file.rfind('/');
  // A dot before the last slash belongs to a directory, so "a.b/pic" becomes "a.b/pic@2".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

}  // namespace vex

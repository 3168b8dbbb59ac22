#pragma once
// Sharper files of one picture or sheet: "name@2.png" with twice and
// "name@4.png" with four times the pixels of "name.png". One rule picks the
// file for a screen, for plain pictures and sprite sheets alike.
#include <string>

namespace vex {

/// The file chosen for a screen, and how it compares with the base file.
struct PictureVariant {
  std::string file;
  /// What a sprite multiplies into its own scale so that its size in points
  /// matches the base file (1, 0.5 for "@2", 0.25 for "@4").
  double scaleCorrection = 1;
  int factor = 1;  ///< 1, 2 or 4: how much larger the file's pixels are
};

/// The rule, for a content scale in points per device pixel: below 0.3 the
/// "@4" file where there is one, below 1 the "@2" file where there is one,
/// else the base file.
PictureVariant choosePictureVariant(const std::string& baseFile, double contentScale, bool hasAt2,
                                    bool hasAt4);

/// "name.png" with suffix "@2" -> "name@2.png".
std::string withSuffix(const std::string& file, const std::string& suffix);

/// The files of one sheet, by the frame size of each in its own pixels (the
/// sharper files' frames are not always exact multiples of the base file's).
/// A frame size of 0 says the sheet has no such file.
struct SheetFiles {
  std::string baseFile;
  int frameW1 = 0, frameH1 = 0;  ///< the base file
  int frameW2 = 0, frameH2 = 0;  ///< the "@2" file
  int frameW4 = 0, frameH4 = 0;  ///< the "@4" file
};

}  // namespace vex

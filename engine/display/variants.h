#pragma once
// Sharper files of one picture or sheet: "name@2.png" with twice and
// "name@4.png" with four times the pixels of "name.png". This is the one place
// that decides which file a screen takes. Plain pictures and sprite sheets
// switch at different points: a picture as soon as the screen has 1.5 (or 4)
// pixels per point, a sheet only once a point is more than one pixel (or more
// than three), since a sheet's frames are drawn at the sprite's own scale.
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

/// What kind of file the choice is for.
enum class VariantRule {
  Picture,  ///< "@4" at 4 or more pixels per point, "@2" at 1.5 or more
  Sheet,    ///< "@4" below a content scale of 0.3, "@2" below 1
};

/// Which sharper files the rule would take for a content scale (points per
/// device pixel), before asking whether they exist.
bool wantsAt4(VariantRule rule, double contentScale);
bool wantsAt2(VariantRule rule, double contentScale);

/// The file for a content scale: the "@4" file where the rule wants it and
/// there is one, else the "@2" file likewise, else the base file.
PictureVariant choosePictureVariant(const std::string& baseFile, VariantRule rule,
                                    double contentScale, bool hasAt2, bool hasAt4);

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

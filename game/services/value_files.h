#pragma once
// Value files: tiny files in the documents directory, each holding one number
// as decimal text with no line end ("1", "1000", "2.5"), read and written
// whole.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vex::game {

/// How much of a value file is ever read: a number and a little room after it.
inline constexpr std::size_t kValueFileReadLimit = 64;

/// Writes `value` as decimal text with no line end ("1", "100000", "2.5"; never
/// an exponent) to the value file `name` in `documentsDir`. The file is replaced
/// atomically, so a crash at any moment leaves the old or the new content. A
/// file that cannot be written is left alone (the failure is logged, the
/// caller is not told).
void saveValue(const std::filesystem::path& documentsDir, const std::string& name, double value);

/// Reads the number at the start of the value file `name`: leading white space
/// is skipped and reading stops at the first character that cannot continue a
/// decimal number ("12 apples" reads 12). Only the first kValueFileReadLimit
/// bytes of a regular file are read. A missing file is created holding 0 and
/// reads 0. A file that does not begin with a number (empty, words, a number
/// too large to hold) reads 0 and is left as it is; so does anything that is
/// not a regular file (a directory, FIFO or device, which is logged and never
/// read) and a file that exists but cannot be read.
double loadValue(const std::filesystem::path& documentsDir, const std::string& name);

/// What loadValue reads, without making a missing file.
struct ValueRead {
  double value = 0;
  bool missing = false;  ///< nothing at that name: loadValue would make it
};
ValueRead readValue(const std::filesystem::path& documentsDir, const std::string& name);

/// Makes the value file holding 0, as loadValue does for a missing one: without
/// a flush, since lost it reads as 0 just the same.
void createValue(const std::filesystem::path& documentsDir, const std::string& name);

/// The number at the start of a value file's text, as loadValue reads it; 0
/// when the text does not begin with one.
double parseValueText(std::string_view text);

/// The text saveValue writes for a value: plain decimal, shortest exact form.
std::string valueText(double value);

}  // namespace vex::game

#include "game/services/value_files.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace vex::game {
namespace {

// Floating-point to_chars and from_chars, where the standard library has them
// (GCC's); the browser build's library has only the integer ones, so there
// the same texts come from printf and strtod.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::string fixedText(double value) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

bool parseDecimal(const char* begin, const char* end, double& v) {
  auto [ptr, ec] = std::from_chars(begin, end, v);
  (void)ptr;
  return ec == std::errc();
}
#else
// The fewest digits after the point that read back as the same value: the
// text to_chars gives in fixed notation.
std::string fixedText(double value) {
  char buf[400];
  for (int digits = 0; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

bool parseDecimal(const char* begin, const char* end, double& v) {
  const std::string text(begin, end);  // strtod wants an end of its own
  v = std::strtod(text.c_str(), nullptr);
  return true;
}
#endif

}  // namespace

std::string valueText(double value) {
  if (!std::isfinite(value)) return "0";
  // Fixed notation: the shortest form would write 100000 as "1e+05", which is
  // not the decimal text a value file holds. 310 digits cover every double.
  return fixedText(value);
}

double parseValueText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // The longest prefix shaped like a decimal number: sign, digits, point,
  // digits, exponent. from_chars alone would also take "inf" and "nan", which
  // no counter should ever hold.
  size_t start = i;
  size_t j = i;
  if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
  size_t digits = 0;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
  if (j < text.size() && text[j] == '.') {
    ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
  }
  if (digits == 0) return 0;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
    size_t expDigits = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k, ++expDigits;
    if (expDigits > 0) j = k;
  }
  if (text[start] == '+') ++start;  // from_chars takes no plus sign
  double v = 0;
  if (!parseDecimal(text.data() + start, text.data() + j, v) || !std::isfinite(v)) return 0;
  return v;
}

void saveValue(const std::filesystem::path& documentsDir, const std::string& name, double value) {
  // writeFileAtomically logs its own failure; the caller is not told.
  writeFileAtomically(documentsDir / name, valueText(value));
}

double loadValue(const std::filesystem::path& documentsDir, const std::string& name) {
  const ValueRead read = readValue(documentsDir, name);
  // A level's end makes several such files in its frame.
  if (read.missing) createValue(documentsDir, name);
  return read.value;
}

void createValue(const std::filesystem::path& documentsDir, const std::string& name) {
  writeFileAtomically(documentsDir / name, valueText(0), false);
}

ValueRead readValue(const std::filesystem::path& documentsDir, const std::string& name) {
  const auto path = documentsDir / name;
  SmallFile file = readSmallFile(path, kValueFileReadLimit);
  switch (file.status) {
    case SmallFileStatus::Read:
      return {parseValueText(file.text), false};
    case SmallFileStatus::Missing:
      return {0, true};
    case SmallFileStatus::NotRegular:
      // A FIFO would block start-up and a device would never end; neither is
      // touched, and the value starts from 0 for this run.
      logWarning(path.string() + " is not a regular file; reading it as 0");
      return {};
    case SmallFileStatus::Unreadable:
      logWarning(path.string() + " cannot be read; reading it as 0");
      return {};
  }
  return {};
}

}  // namespace vex::game

/*
 * Keeps single numbers in small text files and serves the game's analytics, debug-line and device
 * checks. A load parses the start of the file's text and falls back to 0 on failure, first
 * creating the file if it is absent; a save formats the number and has the whole file replaced.
 * The member versions only supply the engine's documents directory to the free functions.
 */
#include "game/shell/app_services.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace vex::game {
namespace {

constexpr int kMaxDebugValues = 15;

std::string valueText(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace

double parseValueText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // The longest prefix shaped like a decimal number: sign, digits, point,
  // digits, exponent. from_chars alone would also take "inf" and "nan", which
  // no counter should ever hold.
  size_t start = i;
  size_t j = i;
  if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
  // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" or "." alone
  // gives 0.
  size_t digits = 0;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
  if (j < text.size() && text[j] == '.') {
    ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++digits;
  }
  if (digits == 0) return 0;
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    // The exponent is scanned with a separate index, and j moves only once a digit is found: "2e3"
    // reads 2000, but "2e+" reads 2.
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
    size_t expDigits = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k, ++expDigits;
    if (expDigits > 0) j = k;
  }
  if (text[start] == '+') ++start;  // from_chars takes no plus sign
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + j, v);
  (void)ptr;
  // A well-formed number can still be out of range: "1e999" gives 0.
  if (ec != std::errc() || !std::isfinite(v)) return 0;
  return v;
}

void saveValue(const std::filesystem::path& documentsDir, const std::string& name, double value) {
  // writeFileAtomically logs its own failure; the caller is not told.
  writeFileAtomically(documentsDir / name, valueText(value));
}

double loadValue(const std::filesystem::path& documentsDir, const std::string& name) {
  const auto path = documentsDir / name;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // exists also returns false when the check itself fails; returning here keeps a file that may
    // exist from being overwritten with 0.
    if (ec) return 0;
    saveValue(documentsDir, name, 0);
    return 0;
  }
  auto text = readFile(path);
  if (!text) return 0;
  return parseValueText(*text);
}

// Both arguments are kept by reference, so they must outlive this object.
AppServices::AppServices(Engine& engine, const GameSettings& settings)
    : engine_(engine), settings_(settings) {}

void AppServices::saveValue(const std::string& name, double value) {
  // The qualifier is needed: a plain saveValue would find this member, which hides the free
  // function.
  game::saveValue(engine_.documentsDir(), name, value);
}

double AppServices::loadValue(const std::string& name) {
  return game::loadValue(engine_.documentsDir(), name);
}

void AppServices::analyticsLogEvent(const std::string& eventName, std::string_view) {
  if (engine_.device().platformName == "Mac OS X") {
    myDbgPrint(4, "analytics event not sent on the simulator:", eventName);
    return;
  }
  engine_.analytics().logEvent(eventName);
}

bool AppServices::iPad() const { return engine_.device().model == "iPad"; }

void AppServices::printDebugLine(const std::vector<std::string>& values) const {
  std::string line;
  int n = 0;
  for (const auto& v : values) {
    // Tests the count before adding, so 15 values are printed and the sixteenth ends the loop.
    if (n++ == kMaxDebugValues) break;
    line += ' ';
    line += v;
  }
  logInfo(line);
}

}  // namespace vex::game

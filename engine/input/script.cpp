/*
 * Reads and writes the line format for timed input. readInputScript loads a file and hands its
 * text to InputScript::parse, which checks each line's time and lets parseEvent turn the remainder
 * into an event. The first wrong line ends parsing and no partial script is returned.
 * formatScriptLine goes the other way, taking its names from the same functions the parser matches
 * against, so the two sides have to change together.
 */
#include "engine/input/script.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "engine/io/files.h"

namespace vex {
namespace {

// Matching goes through touchPhaseName, so the spelling lives in one place, but a new phase must
// be added to this list before scripts can use it.
std::optional<TouchPhase> phaseFromName(const std::string& s) {
  for (TouchPhase p :
       {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled})
    if (s == touchPhaseName(p)) return p;
  return std::nullopt;
}

/// Reads the rest of a line as exactly the given fields; false when a field is
/// missing, malformed, or something follows.
template <typename... T>
bool readExactly(std::istringstream& in, T&... fields) {
  // The fold stops at the first field that fails. The final read has to fail: "3x" read as one int
  // leaves "x" behind and is refused.
  std::string extra;
  return (... && static_cast<bool>(in >> fields)) && !(in >> extra);
}

/// Why the rest of the line after "<ms> <word>" is wrong, or "" when it
/// describes an event (written to `event`).
std::string parseEvent(const std::string& word, std::istringstream& in, InputEvent& event) {
  // event is assigned only after a line has passed its checks, so on an error it keeps its old
  // value.
  if (auto phase = phaseFromName(word)) {
    TouchInput t;
    t.phase = *phase;
    std::string rest;
    if (!(in >> t.x >> t.y) || !std::isfinite(t.x) || !std::isfinite(t.y))
      return "expected '<time ms> <phase> <x> <y> [<touch id>]'";
    // The id is optional, so it is read as text first: nothing there leaves id 0, while a word
    // that is not a whole number is an error instead of being ignored.
    if (in >> rest) {
      std::istringstream idIn(rest);
      if (!readExactly(idIn, t.id) || !(in >> std::ws).eof())
        return "expected '<time ms> <phase> <x> <y> [<touch id>]'";
      if (t.id < 0 || t.id > kMaxTouchId)
        return "touch id " + rest + " is not 0 to " + std::to_string(kMaxTouchId);
    }
    event = t;
    return "";
  }
  if (word == "press" || word == "release") {
    std::string name;
    if (!readExactly(in, name)) return "expected '<time ms> " + word + " <button>'";
    auto b = buttonFromName(name);
    if (!b) return "unknown button '" + name + "'";
    event = ButtonInput{*b, word == "press"};
    return "";
  }
  if (word == "axis") {
    std::string name;
    double value = 0;
    if (!readExactly(in, name, value)) return "expected '<time ms> axis <axis> <value>'";
    auto a = axisFromName(name);
    if (!a) return "unknown axis '" + name + "'";
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // time check in parse does the same.
    if (!(value >= -1 && value <= 1)) return "axis value is not -1 to 1";
    event = AxisInput{*a, value};
    return "";
  }
  if (word == "resize") {
    ResizeInput r;
    if (!readExactly(in, r.width, r.height)) return "expected '<time ms> resize <width> <height>'";
    if (r.width < kMinResize || r.width > kMaxResize || r.height < kMinResize ||
        r.height > kMaxResize)
      return "resize is not " + std::to_string(kMinResize) + " to " + std::to_string(kMaxResize) +
             " pixels each way";
    event = r;
    return "";
  }
  return "unknown event '" + word + "'";
}

std::string fixed3(double v) {
  // The first call only measures, so a value of any size fits. The extra character is room for the
  // terminator, which pop_back then removes.
  const int n = std::snprintf(nullptr, 0, "%.3f", v);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.3f", v);
  s.pop_back();
  // A tiny negative such as -0.0004 rounds to "-0.000"; the sign is dropped so that zero has one
  // spelling.
  return s == "-0.000" ? "0.000" : s;
}

// A time in whole thousandths of a millisecond, rounded down. The time read
// from "32.666" lies a hair below 32.666, a few parts in 10^16 of it: that
// much is forgiven, so that a written time reads back as the same thousandth.
std::int64_t thousandthsDown(double timeMs) {
  const double scaled = timeMs * 1000;
  return static_cast<std::int64_t>(std::floor(scaled + scaled * 1e-15));
}

// 16.6679 ms becomes 16667 thousandths and prints as "16.667"; the padding keeps 5.04 as "5.040".
// The time must not be negative, or the remainder would print a minus sign of its own.
std::string timeText(double timeMs) {
  const std::int64_t n = thousandthsDown(timeMs);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%03" PRId64, n / 1000, n % 1000);
  return buffer;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
  InputScript s;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error is the one an editor shows.
    ++n;
    auto first = line.find_first_not_of(" \t\r");
    // Counting '\r' as blank lets empty lines from files with Windows line ends pass. A '#' starts
    // a comment only as the first visible character; after an event it is an error.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    ScriptedInput item;
    std::string word;
    if (!(ls >> item.timeMs >> word) || !(item.timeMs >= 0 && item.timeMs <= kMaxScriptTimeMs)) {
      error = "line " + std::to_string(n) +
              ": expected '<time ms> <event> ...' with a time of 0 to " +
              timeText(kMaxScriptTimeMs);
      return std::nullopt;
    }
    // Only an earlier time is refused. Events at the same time keep their order in the file,
    // because lines are appended and not sorted.
    if (!s.lines.empty() && item.timeMs < s.lines.back().timeMs) {
      error = "line " + std::to_string(n) + ": time " + timeText(item.timeMs) +
              " is before the time of the line before it (" + timeText(s.lines.back().timeMs) + ")";
      return std::nullopt;
    }
    if (std::string why = parseEvent(word, ls, item.event); !why.empty()) {
      error = "line " + std::to_string(n) + ": " + why;
      return std::nullopt;
    }
    s.lines.push_back(item);
  }
  return s;
}

std::optional<InputScript> readInputScript(const std::filesystem::path& file, std::string& error) {
  // One byte over the limit is asked for, so that a text that is too long can be told from one
  // that just fits.
  const SmallFile read = readSmallFile(file, kMaxScriptBytes + 1);
  switch (read.status) {
    case SmallFileStatus::Read:
      break;
    case SmallFileStatus::Missing:
      error = "cannot read input file " + file.string() + ": there is no such file";
      return std::nullopt;
    case SmallFileStatus::NotRegular:
      error = "input file " + file.string() + " is not a regular file; it is not read";
      return std::nullopt;
    case SmallFileStatus::Unreadable:
      error = "cannot read input file " + file.string();
      return std::nullopt;
  }
  if (read.text.size() > kMaxScriptBytes) {
    error = "input file " + file.string() + " is larger than " +
            std::to_string(kMaxScriptBytes >> 20) + " MB; it is no input script";
    return std::nullopt;
  }
  std::string why;
  auto script = InputScript::parse(read.text, why);
  if (!script) error = file.string() + ": " + why;
  return script;
}

// Writer needs an overload for each InputEvent alternative, or std::visit does not compile.
// Positions and axis values are rounded to the nearest thousandth, unlike the time.
std::string formatScriptLine(const ScriptedInput& line) {
  std::string out = timeText(line.timeMs) + " ";
  struct Writer {
    std::string& out;
    void operator()(const TouchInput& t) const {
      out += touchPhaseName(t.phase);
      out += ' ';
      out += fixed3(t.x);
      out += ' ';
      out += fixed3(t.y);
      // Id 0 is left out because parseEvent supplies it when the field is missing, so the line
      // still reads back as the same touch.
      if (t.id != 0) {
        // Appended piece by piece: GCC 12 at -O3 takes " " + to_string(...)
        // for an overlapping copy (a false -Wrestrict).
        out += ' ';
        out += std::to_string(t.id);
      }
    }
    void operator()(const ButtonInput& b) const {
      out += std::string(b.down ? "press " : "release ") + buttonName(b.button);
    }
    void operator()(const AxisInput& a) const {
      out += std::string("axis ") + axisName(a.axis) + " " + fixed3(a.value);
    }
    void operator()(const ResizeInput& r) const {
      out += "resize ";
      out += std::to_string(r.width);
      out += ' ';
      out += std::to_string(r.height);
    }
  };
  std::visit(Writer{out}, line.event);
  return out;
}

}  // namespace vex

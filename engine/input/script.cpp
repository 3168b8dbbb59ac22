#include "engine/input/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vex {

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
  InputScript s;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    ScriptedTouch t;
    std::string phase, extra;
    if (!(ls >> t.timeMs >> phase >> t.x >> t.y) || (ls >> extra) || !std::isfinite(t.timeMs) ||
        !std::isfinite(t.x) || !std::isfinite(t.y) || t.timeMs < 0) {
      error = "line " + std::to_string(n) + ": expected '<time ms> <phase> <x> <y>'";
      return std::nullopt;
    }
    if (phase == "began")
      t.phase = TouchPhase::Began;
    else if (phase == "moved")
      t.phase = TouchPhase::Moved;
    else if (phase == "ended")
      t.phase = TouchPhase::Ended;
    else if (phase == "cancelled")
      t.phase = TouchPhase::Cancelled;
    else {
      error = "line " + std::to_string(n) + ": unknown phase '" + phase + "'";
      return std::nullopt;
    }
    s.touches.push_back(t);
  }
  std::stable_sort(
      s.touches.begin(), s.touches.end(),
      [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.timeMs < b.timeMs; });
  return s;
}

}  // namespace vex

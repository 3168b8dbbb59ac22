#include "engine/input/script_recorder.h"

#include <sstream>

namespace vex {

InputEvent ScriptRecorder::record(double timeMs, const InputEvent& event) {
  const std::string line = formatScriptLine({timeMs, event});
  out_ << line << '\n' << std::flush;
  // Read the line back: what was written is what the game gets.
  std::string error;
  auto back = InputScript::parse(line, error);
  return back && back->lines.size() == 1 ? back->lines.front().event : event;
}

void ScriptRecorder::comment(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) out_ << "# " << line << '\n';
  out_ << std::flush;
}

}  // namespace vex

/*
 * Plays one seeded run from start to finish and packs the outcome into a RunResult. Gestures are
 * planned from what is touchable on screen, fed to a headless game one event at a time, and
 * checked after each frame. A run that passes is then booted a second time over the same documents
 * folder to compare its progress. replayScript turns the recorded input into a script with the
 * outcome in comment lines.
 */
#include "monkey_run.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "engine/backend/headless/headless.h"
#include "engine/display/display_object.h"
#include "engine/input/script_recorder.h"
#include "gestures.h"
#include "tools/common/headless_game.h"

namespace vex::monkey {
namespace fs = std::filesystem;
namespace {

/// Memory-backed when the machine has /dev/shm: the game syncs every save to
/// disk, and a million saves would otherwise wait on the disk, not the game.
fs::path scratchBase() {
  // With an error code, a missing /dev/shm gives false instead of throwing, and the temp directory
  // is used.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

/// A documents folder of the run's own, removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(std::uint64_t seed) {
    // The process id keeps monkeys running side by side with the same seed out of each other's
    // folders.
    path_ = scratchBase() /
            ("vexwings-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    // A killed process may have left a folder under the same name, and its saves would change the
    // run.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

/// The on-screen rectangles of everything that would take a touch now.
void collectTargets(const DisplayObjectPtr& o, std::vector<Rect>& out) {
  // Returning here skips the children as well, since a hidden or fully transparent group hides
  // them.
  if (!o->isVisible || o->alpha <= 0) return;
  if (o->onTouch) out.push_back(o->contentBounds());
  if (auto g = std::dynamic_pointer_cast<Group>(o))
    for (const auto& child : g->children()) collectTargets(child, out);
}

}  // namespace

RunResult runMonkey(std::uint64_t seed, int gestures, const fs::path& resourceDir) {
  RunResult result;
  result.seed = seed;
  // Declared outside the block so the folder outlives both games; the block's end destroys the
  // first game before the second opens the same files.
  ScratchDir docs(seed);
  nlohmann::json before;
  {
    auto owned = tools::headlessGame(docs.path(), resourceDir);
    game::Game& game = *owned;
    game.boot();
    Engine& e = game.engine();
    Invariants check(game);
    GestureMaker maker(seed);
    // Every input is written as the game takes it, as the window's --record does.
    std::ostringstream recorded;
    ScriptRecorder recorder(recorded);
    e.recordInputTo(&recorder);

    auto frame = [&] {
      runHeadlessFrames(e, 1);
      check.afterFrame();
    };
    for (int g = 0; g < gestures && !check.failure(); ++g) {
      // Collected once per gesture, so later events of a gesture may land after the screen has
      // changed.
      std::vector<Rect> targets;
      collectTargets(e.display().stage(), targets);
      for (const PlannedInput& t : maker.next(targets)) {
        e.queueInput(t.event);
        frame();
        result.inputs += 1;
        // Starts at 1 because the frame that takes the event already ran: framesAfter 3 means that
        // frame and two more.
        for (int i = 1; i < t.framesAfter && !check.failure(); ++i) frame();
        if (check.failure()) break;
      }
      for (int i = maker.pauseFrames(); i > 0 && !check.failure(); --i) frame();
      check.afterGesture();
      result.gestures += 1;
    }
    result.frames = e.frameCount();
    // Detached before the recorder goes out of scope, which happens ahead of the engine.
    e.recordInputTo(nullptr);
    result.script = recorded.str();
    const nlohmann::json state = game.dumpState();
    // Copied before the early return below, so a failing run also has a state for its replay
    // header.
    for (const char* key : {"screen", "level", "score", "availableArrows", "progress"})
      result.finalState[key] = state[key];
    if (!check.failure()) check.checkDump(state);
    result.screens = check.screens();
    result.failure = check.failure();
    if (result.failure) return result;
    // Dumped ahead of the exit event, so progress that changes on the way out shows up as a
    // difference.
    before = game.dumpState();
    e.sendAppEvent(AppEvent::Exit);
  }

  // The next start finds everything the run left.
  auto restarted = tools::headlessGame(docs.path(), resourceDir);
  game::Game& again = *restarted;
  again.boot();
  Invariants check(again);
  check.checkRestart(before, again.dumpState());
  result.failure = check.failure();
  return result;
}

std::string replayScript(const RunResult& r) {
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "# vex_monkey seed %llu: %s at frame %llu of %llu\n",
                static_cast<unsigned long long>(r.seed),
                r.failure ? r.failure->invariant.c_str() : "no failure",
                static_cast<unsigned long long>(r.failure ? r.failure->frame : r.frames),
                static_cast<unsigned long long>(r.frames));
  out += line;
  // Appended as a string because the detail can be longer than the fixed line buffer.
  if (r.failure) out += "# " + r.failure->detail + "\n";
  out += "# state: " + r.finalState.dump() + "\n";
  // The replay runs for as many frames as the recorded run, so its dump is taken at the same
  // point.
  std::snprintf(line, sizeof line,
                "# replay: build/vexwings --headless --docs \"$(mktemp -d)\" --input THIS_FILE "
                "--frames %llu --dump-state -\n",
                static_cast<unsigned long long>(r.frames));
  out += line;
  return out + r.script;
}

}  // namespace vex::monkey

// The real window in an X server without a window manager: fullscreen covers
// the screen and the content is laid out for the pixels there are; a game
// played through the window's own input path (SDL events pushed as a player's
// would come) and recorded replays headless to the same state.
#include "engine/backend/sdl/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "engine/backend/headless/headless.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/input/script_recorder.h"
#include "game/playfield/level_run.h"
#include "game/shell/game.h"
#include "support/harness.h"
#include "support/run_binary.h"
#include "x_close.h"
#include "x_geometry.h"

namespace vex {
namespace {

struct WindowTest : ::testing::Test {
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
  }
  SdlSession sdl;
};

TEST_F(WindowTest, FullscreenWithoutAWindowManagerCoversTheScreenAndLaysOutForIt) {
  Window window(WindowOptions{.fullscreen = true});
  ASSERT_TRUE(window.ok());
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  const test::XGeometry g = test::realGeometry(static_cast<SDL_Window*>(window.sdlWindow()));
  EXPECT_EQ(g.x, screen.x);
  EXPECT_EQ(g.y, screen.y);
  EXPECT_EQ(g.w, screen.w);
  EXPECT_EQ(g.h, screen.h);
  int w = 0, h = 0;
  window.pixelSize(w, h);
  EXPECT_EQ(w, g.w);
  EXPECT_EQ(h, g.h);
}

/// A game in a real window, fed SDL events at chosen frames.
struct WindowedGame {
  explicit WindowedGame(const std::filesystem::path& docs)
      : window(WindowOptions{.fixedStep = true}) {
    EngineConfig cfg = test::testConfig(docs);
    window.pixelSize(cfg.pixelWidth, cfg.pixelHeight);
    game = std::make_unique<game::Game>(
        cfg, test::withDrawnPictures(test::headlessPlatform(cfg.resourceDir), pictures,
                                     cfg.resourceDir));
    game->boot();
  }
  Engine& engine() { return game->engine(); }
  SDL_Window* sdl() { return static_cast<SDL_Window*>(window.sdlWindow()); }

  /// The window coordinates of a content point.
  SDL_Point at(double x, double y) {
    const Point p = engine().metrics().contentToPixels().apply({x, y});
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(sdl(), &ww, &wh);
    window.pixelSize(pw, ph);
    return {static_cast<int>(p.x * ww / pw), static_cast<int>(p.y * wh / ph)};
  }
  void mouse(Uint32 type, double x, double y) {
    SDL_Event e{};
    const SDL_Point p = at(x, y);
    if (type == SDL_MOUSEMOTION) {
      e.motion = {type, 0, SDL_GetWindowID(sdl()), 0, SDL_BUTTON_LMASK, p.x, p.y, 0, 0};
    } else {
      e.button.type = type;
      e.button.windowID = SDL_GetWindowID(sdl());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = p.x;
      e.button.y = p.y;
    }
    SDL_PushEvent(&e);
  }
  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(sdl());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  /// Runs `frames` frames, calling `script[n]` before frame n's events are read.
  void run(long frames, std::map<long, std::function<void()>> script) {
    long ran = 0;
    if (script.count(0)) script[0]();
    window.run(engine(), *pictures, nullptr, [&] {
      ++ran;
      if (script.count(ran)) script[ran]();
      return ran >= frames;
    });
  }

  Window window;
  std::shared_ptr<TextureStore> pictures;
  std::unique_ptr<game::Game> game;
};

TEST_F(WindowTest, AGameRecordedInTheWindowReplaysHeadlessToTheSameState) {
  test::TempDir liveDocs, replayDocs;
  std::ostringstream file;
  nlohmann::json live;
  int width = 0, height = 0;
  uint64_t frames = 0;
  {
    WindowedGame g(liveDocs.path());
    ASSERT_TRUE(g.window.ok());
    width = g.engine().metrics().pixelWidth;
    height = g.engine().metrics().pixelHeight;
    ASSERT_TRUE(g.game->startLevel(1));
    ScriptRecorder recorder(file);
    g.engine().recordInputTo(&recorder);
    // Then aim by circling round the pivot and shoot; Esc opens and closes the
    // settings screen; a second shot after the window was made wider.
    // A first level 1 opens with its tip over the paused field: Esc closes it.
    g.run(420, {{3,
                 [&] {
                   if (g.game->run().pauseStartTime) g.key(SDLK_ESCAPE, true);
                 }},
                {4, [&] { g.key(SDLK_ESCAPE, false); }},
                {10, [&] { g.mouse(SDL_MOUSEBUTTONDOWN, 80, 236); }},
                {12, [&] { g.mouse(SDL_MOUSEMOTION, 90, 200); }},
                {14, [&] { g.mouse(SDL_MOUSEMOTION, 110, 170); }},
                {16, [&] { g.mouse(SDL_MOUSEBUTTONUP, 110, 170); }},
                {60, [&] { g.key(SDLK_ESCAPE, true); }},
                {61, [&] { g.key(SDLK_ESCAPE, false); }},
                {120, [&] { g.key(SDLK_ESCAPE, true); }},
                {121, [&] { g.key(SDLK_ESCAPE, false); }},
                {150, [&] { SDL_SetWindowSize(g.sdl(), 1200, 640); }},
                {200, [&] { g.mouse(SDL_MOUSEBUTTONDOWN, 80, 236); }},
                {205, [&] { g.mouse(SDL_MOUSEMOTION, 80, 220); }},
                {210, [&] { g.mouse(SDL_MOUSEBUTTONUP, 80, 220); }}});
    g.engine().recordInputTo(nullptr);
    EXPECT_EQ(g.engine().metrics().pixelWidth, 1200) << "the content follows the drawable";
    frames = g.engine().frameCount();
    live = g.game->dumpState();
  }
  const std::string text = file.str();
  for (const char* expected :
       {" began ", " ended ", " press escape", " release escape", " resize 1200 640"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  EXPECT_LT(live["availableArrows"].get<int>(), 5) << text;

  // The same game headless, at the size the window started with.
  EngineConfig cfg = test::testConfig(replayDocs.path());
  cfg.pixelWidth = width;
  cfg.pixelHeight = height;
  game::Game replay(cfg, test::headlessPlatform());
  replay.boot();
  ASSERT_TRUE(replay.startLevel(1));
  std::string error;
  auto script = InputScript::parse(text, error);
  ASSERT_TRUE(script) << error;
  ScriptPlayer player(std::move(*script));
  runHeadlessFrames(replay.engine(), static_cast<long>(frames), &player);
  const nlohmann::json replayed = replay.dumpState();
  EXPECT_EQ(replayed.dump(1), live.dump(1)) << text;
}

// The game binary itself in a window, which it opens through the SDL module it
// loads for that: a level played there for a while and recorded replays in a
// headless run of the binary, which loads no SDL at all, to the same state.
TEST(WindowBinaryTest, AWindowRunOfTheBinaryReplaysHeadlessToTheSameState) {
  test::TempDir scratch, liveDocs, replayDocs;
  const std::string recording = (scratch.path() / "game.txt").string();
  const std::string liveState = (scratch.path() / "live.json").string();
  const std::string replayState = (scratch.path() / "replay.json").string();
  const auto live = test::runVexwings(
      {"--window", "480x320", "--level", "1", "--frames", "90", "--docs", liveDocs.path().string(),
       "--record", recording, "--dump-state", liveState},
      scratch.path());
  ASSERT_EQ(live.exitCode, 0) << live.err;
  const auto replay = test::runVexwings(
      {"--headless", "--window", "480x320", "--level", "1", "--frames", "90", "--docs",
       replayDocs.path().string(), "--input", recording, "--dump-state", replayState},
      scratch.path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  auto state = [](const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  };
  nlohmann::json a = state(liveState), b = state(replayState);
  ASSERT_FALSE(a.is_discarded()) << live.err;
  ASSERT_FALSE(b.is_discarded()) << replay.err;
  EXPECT_EQ(a["frames"], 90);
  EXPECT_EQ(a.dump(1), b.dump(1));
}

/// The game binary running in a window of its own, started without a shell
/// so that its process id is the game's; stdout and stderr go to files.
class RunningGame {
 public:
  RunningGame(const std::vector<std::string>& args, const std::filesystem::path& scratch)
      : err_(scratch / "game.err") {
    const std::string binary = std::string(VEX_TEST_BINARY_DIR) + "/vexwings";
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> c;
    for (auto& a : argv) c.push_back(a.data());
    c.push_back(nullptr);
    // SDL's software renderer and no session bus: how the game quits has
    // nothing to do with GL or D-Bus, and a GL set-up on the CPU or a bus
    // started on demand for this X display can stall a start for long.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (!v.starts_with("SDL_RENDER_DRIVER=") && !v.starts_with("DBUS_SESSION_BUS_ADDRESS="))
        env.push_back(*e);
    }
    for (std::string& v : extraEnv_) env.push_back(v.data());
    env.push_back(nullptr);
    // Everything is made before the fork: this process has threads (SDL's,
    // libcurl's), and the child may only make system calls until it execs.
    const int o = open((scratch / "game.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
      execve(c[0], c.data(), env.data());
      _exit(127);
    }
    for (int fd : {o, e, in})
      if (fd >= 0) close(fd);
  }
  ~RunningGame() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }

  /// Waits up to `seconds` for the game's window; false when none came up.
  bool waitForWindow(double seconds) {
    return waitUntil(seconds, [&] { return !test::windowsOfProcess(pid_).empty(); });
  }
  /// Waits up to `seconds` for the game to end; its exit code, -1 when it
  /// was still running (or ended by a signal).
  int waitForExit(double seconds) {
    int status = 0;
    const bool ended = waitUntil(seconds, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The processes the game started that are still there.
  std::vector<pid_t> children() const {
    std::vector<pid_t> kids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // pid (comm) state ppid ...: the name may hold spaces, so read after its ')'.
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 1));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent == pid_) kids.push_back(static_cast<pid_t>(std::stol(entry.path().filename())));
    }
    return kids;
  }
  std::string err() const {
    std::ifstream in(err_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  template <class F>
  static bool waitUntil(double seconds, F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      usleep(20 * 1000);
    }
    return true;
  }

  std::vector<std::string> extraEnv_{"SDL_RENDER_DRIVER=software",
                                     "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
  pid_t pid_ = -1;
  bool ended_ = false;
  std::filesystem::path err_;
};

// A returning player on the Android profile is asked a question at start-up;
// whichever way the game is told to quit while that alert is open, it ends at
// once, leaves no process behind, and the alert goes unanswered.
TEST(WindowBinaryTest, QuittingEndsTheGameAtOnceWithAnAlertOpen) {
  enum class Quit { FramesRunOut, WindowClosed, Terminated };
  struct Case {
    const char* what;
    Quit how;
  };
  const Case cases[] = {{"frames run out", Quit::FramesRunOut},
                        {"the window is closed", Quit::WindowClosed},
                        {"SIGTERM", Quit::Terminated}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir scratch, docs;
    { std::ofstream(docs / "game_loaded_count.data") << "3"; }
    const std::string state = (scratch.path() / "state.json").string();
    std::vector<std::string> args{"--window",     "480x320", "--device",
                                  "android",      "--docs",  docs.path().string(),
                                  "--dump-state", state};
    if (c.how == Quit::FramesRunOut) args.insert(args.end(), {"--frames", "90"});
    RunningGame game(args, scratch.path());
    ASSERT_GT(game.pid(), 0);
    if (c.how != Quit::FramesRunOut) {
      ASSERT_TRUE(game.waitForWindow(60)) << game.err();
      usleep(700 * 1000);  // the question is up within a few frames
      EXPECT_TRUE(game.children().empty()) << "the alert runs in the game's own process";
      if (c.how == Quit::Terminated) {
        ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
      } else {
        for (unsigned long w : test::windowsOfProcess(game.pid()))
          ASSERT_TRUE(test::askWindowToClose(w));
      }
    }
    EXPECT_EQ(game.waitForExit(10), 0) << game.err();
    EXPECT_TRUE(game.children().empty());
    std::ifstream in(state);
    const nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(s.is_discarded()) << game.err();
    EXPECT_EQ(s["alertShowing"], true) << "the game quit with the question still open";
  }
}

}  // namespace
}  // namespace vex

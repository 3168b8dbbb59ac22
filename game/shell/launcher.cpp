#include "game/shell/launcher.h"

#include <time.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/backend/desktop.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/core/log.h"
#include "engine/demo/demo_scene.h"
#include "engine/input/script.h"
#include "engine/input/script_recorder.h"
#include "engine/io/files.h"
#include "game/levels/database.h"
#include "game/levels/level_data.h"
#include "game/services/resource_dir.h"
#include "game/services/server_address.h"
#include "game/shell/frame_stats.h"
#include "game/shell/game.h"

namespace vex::game {
namespace {

// Sends a text to stdout for "-", so it can be piped, and to a file otherwise; both get a line end
// after the text.
bool writeOut(const std::string& file, const std::string& text) {
  if (file == "-") {
    std::cout << text << std::endl;
    return true;
  }
  return writeFileAtomically(file, text + "\n");
}

/// The first lines of a recording: what it is and how to play it back.
std::string recordingHeader(const Options& o, const Engine& engine) {
  // The size comes from the engine, not from the options, so the replay is laid out for the same
  // pixels even when no --window was given.
  std::string replay = "vexwings --headless --window " +
                       std::to_string(engine.metrics().pixelWidth) + "x" +
                       std::to_string(engine.metrics().pixelHeight) + " --device " + o.device;
  if (o.level > 0) replay += " --level " + std::to_string(o.level);
  if (o.demo) replay += " --demo";
  replay += " --docs COPY --input THIS_FILE --frames N --dump-state -";
  // versionText() ends with a line end, so "replay:" starts the second line of the header.
  return std::string("recorded by ") + versionText() + "replay: " + replay +
         "\nwhere COPY is a copy of " + engine.documentsDir().string() +
         " as it was before this game, and N the frames at the end of this file";
}

// True when `path` lies inside the folder `dir`, by their names alone.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  // For the folder /b/build, /b/build/bin/x becomes "bin/x" and is inside, while /b/build2/x
  // becomes "../build2/x" and is not, although the names start alike. An empty result means there
  // is no relative path at all.
  const std::filesystem::path rel = path.lexically_normal().lexically_relative(dir);
  return !rel.empty() && *rel.begin() != "..";
}

double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Static initialisation runs once the dynamic linker has done with the
// binary: the first moment the game's own code runs, for the start-up times.
const double binaryStartMs = monotonicMs();

// The SDL module, loaded the first time a run needs it: installed beside the
// game's resources, or, for a binary still in the build tree, the one this
// build made. An installed game never loads code from where it was built.
class DesktopModule {
 public:
  Desktop* get() {
    if (!desktop_ && !failed_) {
      std::error_code ec;
      const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
      std::vector<std::filesystem::path> candidates;
      if (!ec) {
        candidates.push_back(
            (exe.parent_path() / VEX_INSTALLED_MODULE_DIR / "vexwings-sdl.so").lexically_normal());
        if (isInside(exe, VEX_BUILD_DIR)) candidates.emplace_back(VEX_BUILT_MODULE);
      }
      std::string error;
      const double asked = monotonicMs();
      desktop_ = loadDesktop(candidates, error);
      if (desktop_) {
        desktop_->noteLaunch(binaryStartMs, asked, monotonicMs());
      } else {
        logError(error);
        failed_ = true;
      }
    }
    return desktop_.get();
  }

 private:
  std::unique_ptr<Desktop> desktop_;
  bool failed_ = false;
};

}  // namespace

struct Launcher::Run {
  std::optional<ScriptPlayer> script;
  std::ofstream recordOut;
  EngineConfig cfg;
  DesktopModule desktop;
  Desktop* sdl = nullptr;
  std::unique_ptr<Game> game;
  DemoScene demo;
  std::optional<ScriptRecorder> recorder;
  FrameStats stats;
  long ran = 0;
  bool over = false;

  ScriptPlayer* player() { return script ? &*script : nullptr; }
};

Launcher::Launcher(Options options) : options_(std::move(options)) {}
Launcher::~Launcher() = default;

Game* Launcher::game() { return run_ ? run_->game.get() : nullptr; }

bool Launcher::start() {
  const Options& o = options_;
  if (o.help) {
    std::fputs(usageText(), stdout);
    return false;
  }
  if (o.version) {
    std::fputs(versionText(), stdout);
    return false;
  }
  const DeviceProfile* device = findDeviceProfile(o.device);
  if (!device) {
    logError("unknown device profile '" + o.device + "'");
    code_ = 2;
    return false;
  }
  // Every option is checked before anything is written: a level that is not
  // there stops the run before a launch is counted or an event logged.
  const std::filesystem::path resDir =
      o.resDir.empty() ? defaultResourceDir() : std::filesystem::path(o.resDir);
  // Read once: the game is given what was read here.
  std::shared_ptr<const LevelData> levelData;
  if (o.level > 0 && !o.demo) {
    int levels = 0;
    try {
      levelData = std::make_shared<const LevelData>(loadLevelData(levelDataPathIn(resDir)));
      if (const Catalogue* c = levelData->catalogueFor(defaultGameSettings().gameType))
        for (const LevelGroup& group : c->allGroups) levels += static_cast<int>(group.size());
    } catch (const LevelDataError& e) {
      logError(e.what());
      code_ = 2;
      return false;
    }
    if (o.level > levels) {
      logError("--level " + std::to_string(o.level) + ": there is no level " +
               std::to_string(o.level) + " (the game has " + std::to_string(levels) + ")");
      code_ = 2;
      return false;
    }
  }
  run_ = std::make_unique<Run>();
  Run& r = *run_;
  if (!o.inputFile.empty()) {
    std::string err;
    auto parsed = readInputScript(o.inputFile, err);
    if (!parsed) {
      logError(err);
      code_ = 2;
      return false;
    }
    r.script.emplace(std::move(*parsed));
  }
  if (!o.recordFile.empty()) {
    r.recordOut.open(o.recordFile, std::ios::out | std::ios::trunc);
    if (!r.recordOut) {
      logError("--record: cannot write " + o.recordFile);
      code_ = 2;
      return false;
    }
  }

  EngineConfig& cfg = r.cfg;
  cfg.resourceDir = resDir;
  cfg.documentsDir = o.docsDir.empty() ? defaultDocumentsDir() : o.docsDir;
  cfg.device = *device;
  cfg.virtualClock = o.headless;

  // The platform is built here and handed to the engine; nothing past this
  // point knows which one it got. SDL comes in only for a window or a
  // screenshot, or for a sound file only SDL can read.
  const bool drawn = !o.headless || !o.screenshotFile.empty();
  r.sdl = drawn ? r.desktop.get() : nullptr;
  if (drawn && !r.sdl) {
    code_ = 1;
    return false;
  }
  if (!o.headless) {
    // A returning player's pictures are read back decoded, not decoded anew.
    r.sdl->keepDecodedPicturesIn(cfg.documentsDir / "pictures");
    if (!r.sdl->openWindow(WindowOptions{.width = o.windowWidth,
                                         .height = o.windowHeight,
                                         .fullscreen = o.fullscreen,
                                         // A recording or a replay keeps to the frames'
                                         // own clock, so it plays as it would headless.
                                         .fixedStep = o.fixedStep || !o.recordFile.empty() ||
                                                      r.script.has_value()},
                           cfg.pixelWidth, cfg.pixelHeight)) {
      logError("no window could be opened; run with --headless where there is no display");
      code_ = 1;
      return false;
    }
  } else if (o.windowSizeGiven) {
    cfg.pixelWidth = o.windowWidth;
    cfg.pixelHeight = o.windowHeight;
  }

  GameSettings settings = defaultGameSettings();
  settings.serverAddress = serverAddressFor(o.server, cfg.documentsDir, settings.serverAddress);

  PlatformParts platform;
  if (o.headless) {
    platform = makeHeadlessPlatform(cfg.resourceDir, [&r]() -> std::unique_ptr<SoundDecoder> {
      Desktop* d = r.desktop.get();
      return d ? d->soundDecoder() : nullptr;
    });
    // A screenshot is drawn from SDL's own store of the same pictures.
    if (r.sdl) platform.pictures = r.sdl->pictures(cfg.resourceDir);
  } else {
    platform = r.sdl->platform(cfg.resourceDir);
  }
  r.game = std::make_unique<Game>(cfg, std::move(platform), std::move(settings));
  Game& game = *r.game;
  if (levelData) game.useLevelData(std::move(levelData));
  if (o.demo) {
    r.demo.build(game.engine(), "grumpet_sprite2.png", 64, 80);
  } else {
    // Broken built-in level data is the one thing that stops start-up.
    try {
      game.boot();
    } catch (const LevelDataError& e) {
      logError(e.what());
      code_ = 2;
      return false;
    }
    // A level asked for by number is played as if reached: its result is kept
    // (and unlocks the next), so no screen shows a clear that is not.
    if (o.level > 0) game.database().openLevel(o.level);
    if (o.level > 0 && (!game.database().getLevelConfig(o.level) || !game.startLevel(o.level))) {
      logError("--level " + std::to_string(o.level) + ": there is no level " +
               std::to_string(o.level) + " (the game has " +
               std::to_string(game.database().getTotalLevels()) + ")");
      code_ = 2;
      return false;
    }
  }

  if (r.recordOut.is_open()) {
    r.recorder.emplace(r.recordOut);
    r.recorder->comment(recordingHeader(o, game.engine()));
    game.engine().recordInputTo(&*r.recorder);
  }
  if (!o.headless) r.sdl->startFrames(game.engine());
  return true;
}

bool Launcher::step() {
  if (!run_ || !run_->game || run_->over) return false;
  Run& r = *run_;
  const Options& o = options_;
  if (o.headless) {
    // A headless run stops after the frames asked for, a second's worth if none.
    if (r.ran >= (o.frames < 0 ? 60 : o.frames)) {
      r.over = true;
      return false;
    }
    runHeadlessFrame(r.game->engine(), r.player());
  } else if (!r.sdl->frame(r.player())) {
    r.over = true;
    return false;
  }
  if (!o.frameStatsFile.empty()) r.stats.frameShown();
  ++r.ran;
  // A windowed run goes on until it is closed, unless it was given a number of frames.
  if (!o.headless && o.frames >= 0 && r.ran >= o.frames) r.over = true;
  // The player quit (Ctrl+Q, the quit question): the game has saved already.
  if (r.game->engine().quitRequested()) r.over = true;
  return !r.over;
}

void Launcher::waitForNextFrame() {
  if (run_ && run_->sdl && !options_.headless) run_->sdl->waitForNextFrame();
}

int Launcher::finish() {
  if (!run_ || !run_->game) return code_;
  Run& r = *run_;
  const Options& o = options_;
  Game& game = *r.game;
  if (r.recorder) {
    game.engine().recordInputTo(nullptr);
    r.recorder->comment("ran " + std::to_string(game.engine().frameCount()) +
                        " frames: replay with --frames " +
                        std::to_string(game.engine().frameCount()));
    if (r.recorder->failed()) {
      logError("--record: writing " + o.recordFile + " failed");
      code_ = 1;
    }
  }
  if (!o.screenshotFile.empty()) {
    int w = o.windowSizeGiven ? o.windowWidth : game.engine().metrics().pixelWidth;
    int h = o.windowSizeGiven ? o.windowHeight : game.engine().metrics().pixelHeight;
    if (!r.sdl->saveScreenshot(game.engine().display(), w, h, o.screenshotFile)) code_ = 1;
  }
  if (!o.dumpStateFile.empty() && !writeOut(o.dumpStateFile, stateText())) code_ = 1;
  if (!o.frameStatsFile.empty() && !writeOut(o.frameStatsFile, r.stats.toJson().dump())) code_ = 1;
  return code_;
}

std::string Launcher::stateText() const {
  if (!run_ || !run_->game) return "{}";
  const Run& r = *run_;
  nlohmann::json state = r.game->dumpState();
  state["resources"] = r.cfg.resourceDir;
  if (options_.demo) {
    state["demo"] = {
        {"contacts", r.demo.contacts}, {"ticks", r.demo.ticks}, {"drags", r.demo.drags}};
  }
  return state.dump(2);
}

int runApp(const Options& options) {
  Launcher app(options);
  if (!app.start()) return app.exitCode();
  while (app.step()) app.waitForNextFrame();
  return app.finish();
}

}  // namespace vex::game

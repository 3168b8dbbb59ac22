#include "game/shell/launcher.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/audio/sound_lengths.h"
#include "engine/backend/desktop.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/headless/headless_pictures.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/core/log.h"
#include "engine/demo/demo_scene.h"
#include "engine/input/script.h"
#include "engine/input/script_recorder.h"
#include "engine/io/files.h"
#include "engine/services/drawn_web_popup.h"
#include "game/levels/level_data.h"
#include "game/shell/frame_stats.h"
#include "game/shell/game.h"
#include "game/shell/resource_dir.h"
#include "game/shell/server_address.h"

namespace vex::game {
namespace {

bool writeOut(const std::string& file, const std::string& text) {
  if (file == "-") {
    std::cout << text << std::endl;
    return true;
  }
  return writeFileAtomically(file, text + "\n");
}

/// The first lines of a recording: what it is and how to play it back.
std::string recordingHeader(const Options& o, const Engine& engine) {
  std::string replay = "vexwings --headless --window " +
                       std::to_string(engine.metrics().pixelWidth) + "x" +
                       std::to_string(engine.metrics().pixelHeight) + " --device " + o.device;
  if (o.level > 0) replay += " --level " + std::to_string(o.level);
  if (o.demo) replay += " --demo";
  replay += " --docs COPY --input THIS_FILE --frames N --dump-state -";
  return std::string("recorded by ") + versionText() + "replay: " + replay +
         "\nwhere COPY is a copy of " + engine.documentsDir().string() +
         " as it was before this game, and N the frames at the end of this file";
}

// True when `path` lies inside the folder `dir`, by their names alone.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const std::filesystem::path rel = path.lexically_normal().lexically_relative(dir);
  return !rel.empty() && *rel.begin() != "..";
}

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
      desktop_ = loadDesktop(candidates, error);
      if (!desktop_) {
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

int runApp(const Options& o) {
  if (o.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(versionText(), stdout);
    return 0;
  }
  const DeviceProfile* device = findDeviceProfile(o.device);
  if (!device) {
    logError("unknown device profile '" + o.device + "'");
    return 2;
  }
  std::optional<ScriptPlayer> script;
  if (!o.inputFile.empty()) {
    auto text = readFile(o.inputFile);
    if (!text) {
      logError("cannot read input file " + o.inputFile);
      return 2;
    }
    std::string err;
    auto parsed = InputScript::parse(*text, err);
    if (!parsed) {
      logError(o.inputFile + ": " + err);
      return 2;
    }
    script.emplace(std::move(*parsed));
  }
  std::ofstream recordOut;
  if (!o.recordFile.empty()) {
    recordOut.open(o.recordFile, std::ios::out | std::ios::trunc);
    if (!recordOut) {
      logError("--record: cannot write " + o.recordFile);
      return 2;
    }
  }

  EngineConfig cfg;
  cfg.resourceDir = o.resDir.empty() ? defaultResourceDir().string() : o.resDir;
  cfg.documentsDir = o.docsDir.empty() ? defaultDocumentsDir() : o.docsDir;
  cfg.device = *device;

  // The platform is built here and handed to the engine; nothing past this
  // point knows which one it got. SDL comes in only for a window or a
  // screenshot, or for a sound file only SDL can read.
  DesktopModule desktop;
  const bool drawn = !o.headless || !o.screenshotFile.empty();
  Desktop* sdl = drawn ? desktop.get() : nullptr;
  if (drawn && !sdl) return 1;
  std::shared_ptr<TextureLoader> pictures =
      sdl ? sdl->pictures(cfg.resourceDir) : std::make_shared<HeadlessPictures>(cfg.resourceDir);
  if (!o.headless) {
    if (!sdl->openWindow(WindowOptions{.width = o.windowWidth,
                                       .height = o.windowHeight,
                                       .fullscreen = o.fullscreen,
                                       // A recording or a replay keeps to the frames'
                                       // own clock, so it plays as it would headless.
                                       .fixedStep = !o.recordFile.empty() || script.has_value()},
                         cfg.pixelWidth, cfg.pixelHeight)) {
      logError("no window could be opened; run with --headless where there is no display");
      return 1;
    }
  } else if (o.windowSizeGiven) {
    cfg.pixelWidth = o.windowWidth;
    cfg.pixelHeight = o.windowHeight;
  }

  GameSettings settings = defaultGameSettings();
  settings.serverAddress = serverAddressFor(o.server, cfg.documentsDir, settings.serverAddress);

  PlatformParts platform;
  if (o.headless) {
    auto sounds = makeSoundLengthReader([&desktop]() -> std::unique_ptr<SoundDecoder> {
      Desktop* d = desktop.get();
      return d ? d->soundDecoder() : nullptr;
    });
    platform = makeHeadlessPlatform(cfg.resourceDir, pictures, std::move(sounds));
    // A headless run shows what a player would see, the ad strip's page included.
    platform.makeWebPopup = [res = cfg.resourceDir.string()](Display& display, UrlOpener& urls,
                                                             FrameListeners& frames) {
      return makeDrawnWebPopup(display, urls, frames, res);
    };
  } else {
    platform = sdl->platform(cfg.resourceDir);
  }
  Game game(cfg, std::move(platform), std::move(settings));
  DemoScene demo;
  if (o.demo) {
    demo.build(game.engine(), "grumpet_sprite2.png", 64, 80);
  } else {
    // Broken built-in level data is the one thing that stops start-up.
    try {
      game.boot();
    } catch (const LevelDataError& e) {
      logError(e.what());
      return 2;
    }
    if (o.level > 0 && (!game.database().getLevelConfig(o.level) || !game.startLevel(o.level))) {
      logError("--level " + std::to_string(o.level) + ": there is no level " +
               std::to_string(o.level) + " (the game has " +
               std::to_string(game.database().getTotalLevels()) + ")");
      return 2;
    }
  }

  std::optional<ScriptRecorder> recorder;
  if (recordOut.is_open()) {
    recorder.emplace(recordOut);
    recorder->comment(recordingHeader(o, game.engine()));
    game.engine().recordInputTo(&*recorder);
  }

  ScriptPlayer* sp = script ? &*script : nullptr;
  long frames = o.frames;
  FrameStats stats;
  const bool keepStats = !o.frameStatsFile.empty();
  if (o.headless) {
    runHeadlessFrames(game.engine(), frames < 0 ? 60 : frames, sp, [&] {
      if (keepStats) stats.frameShown();
      return false;
    });
  } else {
    long ran = 0;
    sdl->run(game.engine(), sp, [&] {
      if (keepStats) stats.frameShown();
      return frames >= 0 && ++ran >= frames;
    });
  }

  int code = 0;
  if (recorder) {
    game.engine().recordInputTo(nullptr);
    recorder->comment("ran " + std::to_string(game.engine().frameCount()) +
                      " frames: replay with --frames " +
                      std::to_string(game.engine().frameCount()));
    if (recorder->failed()) {
      logError("--record: writing " + o.recordFile + " failed");
      code = 1;
    }
  }
  if (!o.screenshotFile.empty()) {
    int w = o.windowSizeGiven ? o.windowWidth : game.engine().metrics().pixelWidth;
    int h = o.windowSizeGiven ? o.windowHeight : game.engine().metrics().pixelHeight;
    if (!sdl->saveScreenshot(game.engine().display(), w, h, o.screenshotFile)) code = 1;
  }
  if (!o.dumpStateFile.empty()) {
    nlohmann::json state = game.dumpState();
    state["resources"] = cfg.resourceDir;
    if (o.demo) {
      state["demo"] = {{"contacts", demo.contacts}, {"ticks", demo.ticks}, {"drags", demo.drags}};
    }
    if (!writeOut(o.dumpStateFile, state.dump(2))) code = 1;
  }
  if (keepStats && !writeOut(o.frameStatsFile, stats.toJson().dump())) code = 1;
  return code;
}

}  // namespace vex::game

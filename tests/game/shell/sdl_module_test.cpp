// The game binary loads SDL (through its SDL module) only for a run that
// needs it: a headless run starts without it, a screenshot or a sound file
// only SDL reads brings it in, and then the run goes on as it would have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/audio/sound_files.h"
#include "tests/support/harness.h"
#include "tests/support/run_binary.h"

namespace vex::game {
namespace {

namespace fs = std::filesystem;

// The build's resources, every file linked but one sound, which is written
// at a rate only SDL converts.
fs::path resourcesWithAnOddSound(const fs::path& dir) {
  const fs::path res = VEX_TEST_RES_DIR;
  const fs::path odd = fs::path("birds_sfx") / "arch_shoot_new.wav";
  fs::create_directories(dir);
  for (const auto& e : fs::recursive_directory_iterator(res)) {
    const fs::path rel = fs::relative(e.path(), res);
    if (e.is_directory()) {
      fs::create_directories(dir / rel);
    } else if (rel != odd) {
      fs::create_symlink(e.path(), dir / rel);
    }
  }
  testing::writeSineWav(dir / odd, 400, 44100, 2);
  return dir;
}

TEST(SdlModuleTest, LoadedOnlyByTheRunsThatNeedIt) {
  test::TempDir scratch;
  const fs::path shot = scratch / "shot.png";
  const std::string oddRes = resourcesWithAnOddSound(scratch / "res").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool loadsSdl;
  };
  const Case cases[] = {
      {"a headless run", {}, false},
      {"a headless run with a screenshot", {"--window", "240x160", "--screenshot", shot}, true},
      {"a headless run with a sound only SDL reads", {"--res", oddRes}, true},
  };
  // The dynamic loader names every library it loads.
  ASSERT_EQ(setenv("LD_DEBUG", "files", 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir docs;
    std::vector<std::string> args = {"--headless", "--frames", "2", "--docs", docs.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::BinaryRun run = test::runVexwings(args, scratch.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("file=libSDL2-2.0.so") != std::string::npos, c.loadsSdl);
    EXPECT_EQ(run.err.find("vexwings-sdl.so") != std::string::npos, c.loadsSdl);
    EXPECT_EQ(run.err.find("cannot read the length"), std::string::npos) << run.err;
  }
  unsetenv("LD_DEBUG");
  std::ifstream png(shot, std::ios::binary);
  char sig[4] = {};
  png.read(sig, 4);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
}  // namespace vex::game

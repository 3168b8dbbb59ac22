// Every picture and sound the game names loads through the engine without a
// warning, at the sizes and lengths the asset manifest promises.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/harness.h"

namespace vex {
namespace {

// Parsed afresh on each call. If the file can't be opened, the parse throws on empty input, so the
// calling test fails instead of looping over nothing.
nlohmann::json manifest() {
  std::ifstream in(std::string(VEX_TEST_SOURCE_DIR) + "/assets/manifest.json");
  return nlohmann::json::parse(in);
}

TEST(Assets, EveryPictureAndSheetLoadsAndDecodes) {
  // Set up before the harness, so that what engine start-up logs counts in the check at the end
  // too.
  test::LogCapture log;
  test::EngineHarness h("desktop", {.pictures = test::Pictures::Drawn});
  int pictures = 0;
  // Held in a local because the loop below walks a reference into it; looping over
  // manifest()["files"] directly could leave that reference dangling.
  const nlohmann::json m = manifest();
  for (const auto& f : m["files"]) {
    const std::string kind = f["kind"];
    if (kind != "image" && kind != "sheet") continue;
    for (const auto& v : f["variants"]) {
      const std::string file = v["file"];
      auto tex = h.engine->textures().load(file);
      ASSERT_NE(tex, nullptr) << file;
      EXPECT_EQ(tex->pixelWidth, v["pixels"][0].get<int>()) << file;
      EXPECT_EQ(tex->pixelHeight, v["pixels"][1].get<int>()) << file;
      EXPECT_NE(h.pictures->surface(tex->id), nullptr) << file;
      // The returned sheet is dropped: a frame size or count that doesn't fit shows only through
      // what gets logged. The frame size belongs to the variant, the frame count to the whole
      // entry.
      if (kind == "sheet")
        h.engine->display().newImageSheet(file, v["frame"][0].get<int>(), v["frame"][1].get<int>(),
                                          f["frames"].get<int>());
      ++pictures;
    }
  }
  // Counts variants, not entries, and keeps an emptied manifest from passing unchecked.
  EXPECT_GT(pictures, 100);
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0)
      << (log.lines.empty() ? "" : log.lines.front());
}

TEST(Assets, EverySoundLoadsWithAPlausibleLength) {
  test::LogCapture log;
  test::EngineHarness h;
  int sounds = 0;
  const nlohmann::json m = manifest();
  for (const auto& f : m["files"]) {
    const std::string kind = f["kind"];
    if (kind != "sound" && kind != "music") continue;
    const std::string file = f["path"];
    if (file.ends_with(".m4a")) continue;  // kept for other platforms; the desktop plays the ogg
    SoundPtr s =
        kind == "music" ? h.engine->audio().loadStream(file) : h.engine->audio().loadSound(file);
    ASSERT_NE(s, nullptr) << file;
    // duration_ms is a pair, shortest and longest accepted length, both inclusive.
    EXPECT_GE(s->durationMs, f["duration_ms"][0].get<double>()) << file;
    EXPECT_LE(s->durationMs, f["duration_ms"][1].get<double>()) << file;
    ++sounds;
  }
  EXPECT_GT(sounds, 30);
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0)
      << (log.lines.empty() ? "" : log.lines.front());
}

}  // namespace
}  // namespace vex

#pragma once
// Shared by the bitmap-text and score tests: an engine on a chosen device
// profile whose resource folder is a fresh temporary one holding only the
// pictures a test writes, at sizes the test chooses, so that every expected
// position can be worked out by hand.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/hud/my_font.h"
#include "game/hud/score.h"
#include "support/harness.h"

namespace vex::game::hudtest {

struct Size {
  int w = 0;
  int h = 0;
};

class HudWorld {
 public:
  explicit HudWorld(const std::string& device = "desktop") {
    EngineConfig c = test::testConfig(docs.path(), device);
    c.resourceDir = res.path();
    engine = std::make_unique<Engine>(c, test::headlessPlatform(c.resourceDir));
    drive = std::make_unique<test::Driver>(*engine);
    font = std::make_unique<MyFont>(*engine);
    score = std::make_unique<Score>(*engine, *font);
  }

  /// Writes a real PNG of w x h pixels (points, for a plain file) at `file` under the resources.
  void picture(const std::string& file, int w, int h) {
    std::filesystem::path p = res.path() / file;
    std::filesystem::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, p.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  /// One glyph picture of the bitmap font, by glyph name ("a", "-T", "hyphen", "#", "err").
  void glyph(const std::string& name, Size size) {
    picture("MyFont/" + name + ".png", size.w, size.h);
  }
  /// The digit pictures and the two labels at the sizes the game's art has.
  void scorePictures() {
    for (int d = 0; d <= 9; ++d) {
      bool tall = d >= 3 && d <= 8;
      picture("level_numbers1/" + std::to_string(d) + ".png", 17, tall ? 22 : 21);
    }
    picture("text_score.png", 66, 19);
    picture("text_high_score.png", 50, 32);
    // Floating scores are bitmap text.
    for (int d = 0; d <= 9; ++d) glyph(std::to_string(d), {14, 20});
  }

  void advance(double ms) { drive->advance(ms); }

  test::TempDir docs;
  test::TempDir res;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<test::Driver> drive;
  std::unique_ptr<MyFont> font;
  std::unique_ptr<Score> score;
};

/// The glyphs of a text block in the order they were laid out (the first glyph
/// is the block's top member, as it lies above the ones after it).
inline std::vector<DisplayObjectPtr> glyphsInOrder(const Group& block) {
  return {block.children().rbegin(), block.children().rend()};
}

/// The characters of a block of digits, read back from its glyph file names.
inline std::string digitsOf(const Group& block) {
  std::string s;
  for (const auto& g : glyphsInOrder(block)) {
    const std::string& n = g->name;  // "MyFont/7.png"
    s += n.size() == 12 ? n.substr(7, 1) : "?";
  }
  return s;
}

/// Groups of bitmap text that lie directly on the stage (floating scores), bottom to top.
inline std::vector<std::shared_ptr<Group>> floatingTexts(Engine& e) {
  std::vector<std::shared_ptr<Group>> out;
  for (const auto& c : e.display().stage()->children()) {
    auto g = std::dynamic_pointer_cast<Group>(c);
    if (g && g->numChildren() > 0 && g->child(1)->name.rfind("MyFont/", 0) == 0) out.push_back(g);
  }
  return out;
}

inline Point centreOf(const DisplayObject& o) {
  Rect r = o.contentBounds();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace vex::game::hudtest

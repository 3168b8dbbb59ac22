// Bitmap text: glyph files, advances, kerning, line breaks, stacking order,
// substitutes for missing glyphs, and the block's scale and anchor.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/hud/hud_test_support.h"

namespace vex::game::hudtest {
namespace {

// Glyph sizes chosen so that every rule shows as a distinct number.
const std::vector<std::pair<std::string, Size>> kGlyphs = {
    {"a", {20, 24}},  {"b", {22, 26}},  {"c", {18, 21}},  {"o", {18, 20}},    {"g", {19, 28}},
    {"d", {21, 27}},  {"t", {12, 25}},  {"i", {8, 25}},   {"f", {13, 26}},    {"k", {19, 26}},
    {"r", {14, 20}},  {"v", {18, 20}},  {"-T", {24, 30}}, {"-F", {22, 31}},   {"-W", {34, 29}},
    {"-Y", {24, 30}}, {"-A", {23, 31}}, {"7", {15, 22}},  {"hyphen", {12, 8}}};

Size sizeOf(const std::string& name) {
  for (const auto& [n, s] : kGlyphs)
    if (n == name) return s;
  ADD_FAILURE() << "no test glyph " << name;
  return {};
}
double w(const std::string& name) { return sizeOf(name).w; }
double h(const std::string& name) { return sizeOf(name).h; }

class MyFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, size] : kGlyphs) world.glyph(name, size);
  }
  /// Glyph positions in layout order, relative to the first glyph's.
  std::vector<Point> layout(const std::string& text) {
    auto block = world.font->printText(text);
    EXPECT_TRUE(block);
    std::vector<Point> out;
    if (!block) return out;
    auto glyphs = glyphsInOrder(*block);
    for (const auto& g : glyphs) out.push_back({g->x - glyphs[0]->x, g->y - glyphs[0]->y});
    return out;
  }
  std::vector<std::string> files(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& g : glyphsInOrder(*world.font->printText(text))) out.push_back(g->name);
    return out;
  }

  test::LogCapture log;  // missing pictures are logged; keep the output quiet
  HudWorld world;
};

TEST(MyFontNames, EveryCharacterHasItsGlyphFile) {
  EXPECT_EQ(MyFont::glyphFile('7'), "MyFont/7.png");
  EXPECT_EQ(MyFont::glyphFile('0'), "MyFont/0.png");
  EXPECT_EQ(MyFont::glyphFile('a'), "MyFont/a.png");
  EXPECT_EQ(MyFont::glyphFile('z'), "MyFont/z.png");
  EXPECT_EQ(MyFont::glyphFile('T'), "MyFont/-T.png");
  EXPECT_EQ(MyFont::glyphFile('A'), "MyFont/-A.png");
  EXPECT_EQ(MyFont::glyphFile('-'), "MyFont/hyphen.png");
  EXPECT_EQ(MyFont::glyphFile(','), "MyFont/comma.png");
  EXPECT_EQ(MyFont::glyphFile('!'), "MyFont/bang.png");
  EXPECT_EQ(MyFont::glyphFile('.'), "MyFont/dot.png");
  EXPECT_EQ(MyFont::glyphFile('\''), "MyFont/quote1.png");
  EXPECT_EQ(MyFont::glyphFile('('), "MyFont/brace1.png");
  EXPECT_EQ(MyFont::glyphFile(')'), "MyFont/brace2.png");
  EXPECT_EQ(MyFont::glyphFile(':'), "MyFont/colon.png");
  for (int c : std::initializer_list<int>{'?', '\t', '"', '/', '@', '#', 0xE9})
    EXPECT_EQ(MyFont::glyphFile(c), "MyFont/#.png") << int(c);
}

TEST_F(MyFontTest, EachGlyphAdvancesByItsWidthLessTwo) {
  auto p = layout("abc");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_DOUBLE_EQ(p[1].x, w("a") - 2);
  EXPECT_DOUBLE_EQ(p[2].x, w("a") - 2 + w("b") - 2);
  EXPECT_DOUBLE_EQ(p[1].y, 0);
  EXPECT_DOUBLE_EQ(p[2].y, 0);
}

TEST_F(MyFontTest, ASpaceAdvancesSixteen) {
  auto p = layout("a b");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(p[1].x, w("a") - 2 + 16);
  p = layout("a  b");
  EXPECT_DOUBLE_EQ(p[1].x, w("a") - 2 + 32);
}

TEST_F(MyFontTest, GlyphsKernThemselves) {
  EXPECT_DOUBLE_EQ(layout("ag")[1].x, w("a") - 2 - 7);
  EXPECT_DOUBLE_EQ(layout("ad")[1].x, w("a") - 2 - 2);
  EXPECT_DOUBLE_EQ(layout("at")[1].x, w("a") - 2 - 2);
  EXPECT_DOUBLE_EQ(layout("ab")[1].x, w("a") - 2);
}

TEST_F(MyFontTest, GlyphsKernWhatFollowsThem) {
  const std::vector<std::pair<std::string, double>> after = {
      {"T", -21}, {"F", -5}, {"W", -11}, {"Y", -3}, {"f", -7},
      {"i", 2},   {"k", -2}, {"r", -2},  {"t", -3}, {"v", -4}};
  for (const auto& [c, adjust] : after) {
    std::string name = (c[0] >= 'A' && c[0] <= 'Z') ? "-" + c : c;
    EXPECT_DOUBLE_EQ(layout(c + "a")[1].x, w(name) - 2 + adjust) << c;
  }
  // Letters without an entry kern nothing.
  EXPECT_DOUBLE_EQ(layout("Aa")[1].x, w("-A") - 2);
  EXPECT_DOUBLE_EQ(layout("oa")[1].x, w("o") - 2);
}

TEST_F(MyFontTest, BothAdjustmentsAdd) {
  EXPECT_DOUBLE_EQ(layout("tt")[1].x, w("t") - 2 - 2 - 3);
  EXPECT_DOUBLE_EQ(layout("Tg")[1].x, w("-T") - 2 - 7 - 21);
  EXPECT_DOUBLE_EQ(layout("fd")[1].x, w("f") - 2 - 2 - 7);
  EXPECT_DOUBLE_EQ(layout("ig")[1].x, w("i") - 2 - 7 + 2);
}

TEST_F(MyFontTest, CapitalTPullsTheNextGlyphInEvenAcrossASpace) {
  auto tight = layout("To");
  ASSERT_EQ(tight.size(), 2u);
  EXPECT_DOUBLE_EQ(tight[1].x, w("-T") - 2 - 21);
  auto spaced = layout("T o");
  ASSERT_EQ(spaced.size(), 2u);
  EXPECT_DOUBLE_EQ(spaced[1].x, w("-T") - 2 + 16 - 21);
}

TEST_F(MyFontTest, CapitalsSitTwoHigher) {
  auto p = layout("Ta");
  EXPECT_DOUBLE_EQ(p[1].y, 2);
  p = layout("aTb");
  EXPECT_DOUBLE_EQ(p[1].y, -2);
  EXPECT_DOUBLE_EQ(p[2].y, 0);
  // Other bytes are not raised, whatever their glyph.
  p = layout("a7-");
  EXPECT_DOUBLE_EQ(p[1].y, 0);
  EXPECT_DOUBLE_EQ(p[2].y, 0);
}

TEST_F(MyFontTest, ALineBreakGoesBackToTheStartAndDownByTheLastGlyphLessFour) {
  auto p = layout("ab\nc");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_DOUBLE_EQ(p[2].x, 0);
  EXPECT_DOUBLE_EQ(p[2].y, h("b") - 4);  // the last glyph drawn, not the tallest
  p = layout("ba\nc");
  EXPECT_DOUBLE_EQ(p[2].y, h("a") - 4);
  // Spaces before the break draw nothing and leave the height alone.
  p = layout("a   \nc");
  EXPECT_DOUBLE_EQ(p[1].y, h("a") - 4);
  EXPECT_DOUBLE_EQ(p[1].x, 0);
}

TEST_F(MyFontTest, TwoLineBreaksMakeABlankLine) {
  auto p = layout("a\n\nb");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(p[1].x, 0);
  EXPECT_DOUBLE_EQ(p[1].y, 2 * (h("a") - 4));
}

TEST_F(MyFontTest, KerningLooksBackAcrossLineBreaks) {
  auto p = layout("T\na");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(p[1].x, -21);
  EXPECT_DOUBLE_EQ(p[1].y, 2 + h("-T") - 4);  // the capital sat 2 higher
  p = layout("T\n\n b");
  EXPECT_DOUBLE_EQ(p[1].x, 16 - 21);
  // A glyph's own adjustment moves it off the line's start.
  p = layout("g\na");
  EXPECT_DOUBLE_EQ(p[1].x, 7);
}

TEST_F(MyFontTest, EarlierGlyphsLieOnTopOfLaterOnes) {
  auto block = world.font->printText("abc");
  ASSERT_EQ(block->numChildren(), 3);
  EXPECT_EQ(block->child(1)->name, "MyFont/c.png");
  EXPECT_EQ(block->child(2)->name, "MyFont/b.png");
  EXPECT_EQ(block->child(3)->name, "MyFont/a.png");
  EXPECT_TRUE(isInFrontOf(*block->child(3), *block->child(2)));
  // Glyphs hang from their top-left corner at their own size.
  auto a = block->child(3);
  EXPECT_DOUBLE_EQ(a->anchorX, 0);
  EXPECT_DOUBLE_EQ(a->anchorY, 0);
  EXPECT_DOUBLE_EQ(a->width(), w("a"));
  EXPECT_DOUBLE_EQ(a->height(), h("a"));
}

TEST_F(MyFontTest, TheBlockIsScaledAndCentredOnTheScreen) {
  auto block = world.font->printText("Tab\nc");
  EXPECT_EQ(block->parent(), world.engine->display().stage());
  EXPECT_DOUBLE_EQ(block->xScale, 0.6);
  EXPECT_DOUBLE_EQ(block->yScale, 0.6);
  EXPECT_DOUBLE_EQ(block->x, 240);
  EXPECT_DOUBLE_EQ(block->y, 160);
  Point c = centreOf(*block);
  EXPECT_NEAR(c.x, 240, 1e-9);
  EXPECT_NEAR(c.y, 160, 1e-9);
  // Width: from the raised T's left edge to the b's right edge.
  double natural = w("-T") - 2 - 21 + w("a") - 2 + w("b");
  EXPECT_NEAR(block->contentWidth(), 0.6 * natural, 1e-9);
  // Height: from the T's top (2 above the line) to the c's bottom on the next line.
  double tall = 2 + h("b") - 4 + h("c");
  EXPECT_NEAR(block->contentHeight(), 0.6 * tall, 1e-9);
}

TEST_F(MyFontTest, CallersCanReanchorTheBlock) {
  auto block = world.font->printText("ab");
  setAnchor(*block, Anchor::TopLeft);
  block->x = 10;
  block->y = 20;
  Rect r = block->contentBounds();
  EXPECT_NEAR(r.x, 10, 1e-9);
  EXPECT_NEAR(r.y, 20, 1e-9);
  setAnchor(*block, Anchor::Centre);
  Point c = centreOf(*block);
  EXPECT_NEAR(c.x, 10, 1e-9);
  EXPECT_NEAR(c.y, 20, 1e-9);
}

TEST_F(MyFontTest, AnEmptyTextGivesAnEmptyBlock) {
  for (const char* text : {"", " ", "\n", "  \n \n"}) {
    auto block = world.font->printText(text);
    ASSERT_TRUE(block) << '"' << text << '"';
    EXPECT_EQ(block->numChildren(), 0);
    EXPECT_DOUBLE_EQ(block->xScale, 0.6);
    EXPECT_DOUBLE_EQ(block->x, 240);
    EXPECT_DOUBLE_EQ(block->y, 160);
  }
}

TEST_F(MyFontTest, BytesWithoutAGlyphOfTheirOwnUseTheHashGlyph) {
  world.glyph("#", {14, 16});
  std::string text = "a?b\tc";
  text += static_cast<char>(0xE9);
  auto names = files(text);
  std::vector<std::string> want = {"MyFont/a.png", "MyFont/#.png", "MyFont/b.png",
                                   "MyFont/#.png", "MyFont/c.png", "MyFont/#.png"};
  EXPECT_EQ(names, want);
  auto p = layout("a?b");
  EXPECT_DOUBLE_EQ(p[2].x, w("a") - 2 + 14 - 2);
}

TEST_F(MyFontTest, AGlyphWhosePictureIsMissingIsDrawnWithTheErrorGlyph) {
  world.glyph("err", {10, 12});
  // No "#" picture and no capital Q: both fall back to the error glyph.
  EXPECT_EQ(files("a?Qb"), (std::vector<std::string>{"MyFont/a.png", "MyFont/err.png",
                                                     "MyFont/err.png", "MyFont/b.png"}));
  auto p = layout("aQb");
  EXPECT_DOUBLE_EQ(p[1].x, w("a") - 2);
  EXPECT_DOUBLE_EQ(p[1].y, -2);  // still a capital
  EXPECT_DOUBLE_EQ(p[2].x, w("a") - 2 + 10 - 2);
  EXPECT_TRUE(log.contains("MyFont/-Q.png"));
}

TEST_F(MyFontTest, AGlyphWithNoPictureAtAllTakesThirtyAndDrawsNothing) {
  // Neither "#" nor the error picture exists.
  auto block = world.font->printText("T?o");
  ASSERT_EQ(block->numChildren(), 2);
  auto p = layout("T?o");
  // The missing glyph is not the glyph before the o: the T still pulls it in.
  EXPECT_DOUBLE_EQ(p[1].x, w("-T") - 2 + 30 - 21);
  // Nor does it change the height a line break uses.
  p = layout("a?\nb");
  EXPECT_DOUBLE_EQ(p[1].y, h("a") - 4);
}

TEST_F(MyFontTest, ANumberIsNotText) {
  int before = world.engine->display().liveObjects();
  EXPECT_EQ(world.font->printText(42), nullptr);
  EXPECT_EQ(world.font->printText(10000.0), nullptr);
  EXPECT_EQ(world.font->printText(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(world.engine->display().liveObjects(), before);
  // Formatted as decimal text first, it draws.
  EXPECT_EQ(world.font->printText(std::to_string(7))->numChildren(), 1);
}

}  // namespace
}  // namespace vex::game::hudtest

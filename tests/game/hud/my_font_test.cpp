// Bitmap text: glyph files, advances, kerning, line breaks, stacking order,
// substitutes for missing glyphs, and the block's scale and anchor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/picture_files.h"
#include "game/hud/hud_test_support.h"
#include "game/hud/utf8_text.h"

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
  const std::pair<char32_t, const char*> cases[] = {
      {'7', "7"},
      {'0', "0"},
      {'a', "a"},
      {'z', "z"},
      {'T', "-T"},
      {'A', "-A"},
      {'-', "hyphen"},
      {',', "comma"},
      {'!', "bang"},
      {'.', "dot"},
      {'\'', "quote1"},
      {'(', "brace1"},
      {')', "brace2"},
      {':', "colon"},
      {'"', "quote2"},
      {'#', "hash"},
      {'/', "slash"},
      {'@', "at"},
      {'<', "less"},
      {'&', "amp"},
      {'\\', "backslash"},
      {'~', "tilde"},
      {0xE9, "u00e9"},    // é
      {0xC9, "-u00c9"},   // É, a capital
      {0xFF, "u00ff"},    // ÿ
      {0xD7, "u00d7"},    // ×, no capital
      {0xA9, "u00a9"},    // ©
      {0x20AC, "u20ac"},  // €
      {0x201C, "u201c"},  // “
      {0x2014, "u2014"},  // —
      // No glyph of their own.
      {'?', "#"},
      {'\t', "#"},
      {0x7F, "#"},
      {0x80, "#"},
      {0xAD, "#"},  // the soft hyphen shows nothing
      {0x100, "#"},
      {0x2603, "#"},
      {0xFFFD, "#"},
  };
  for (const auto& [c, name] : cases)
    EXPECT_EQ(MyFont::glyphFile(c), std::string("MyFont/") + name + ".png") << int(c);
  EXPECT_TRUE(MyFont::isCapital(0xC0));
  EXPECT_TRUE(MyFont::isCapital(0xDE));
  EXPECT_FALSE(MyFont::isCapital(0xDF));  // ß has no capital in Latin-1
  EXPECT_FALSE(MyFont::isCapital(0xD7));
}

// The pictures the build makes cover every character the game names a glyph for.
TEST(MyFontNames, EveryPrintableAsciiAndLatin1CharacterHasAPictureOfItsOwn) {
  std::vector<char32_t> chars;
  for (char32_t c = 0x21; c < 0x7F; ++c) chars.push_back(c);
  for (char32_t c = 0xA1; c <= 0xFF; ++c)
    if (c != 0xAD) chars.push_back(c);
  for (char32_t c :
       {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC})
    chars.push_back(c);
  for (char32_t c : chars) {
    const std::string file = MyFont::glyphFile(c);
    if (c != '?') {
      EXPECT_NE(file, "MyFont/#.png") << int(c);
    }
    EXPECT_TRUE(std::filesystem::exists(test::resourceDir() / file)) << file;
  }
}

TEST(Utf8Text, DecodesCharactersAndReadsEachBrokenSequenceAsOne) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string chars;
  };
  constexpr char32_t R = kReplacementCharacter;
  const Case cases[] = {
      {"ASCII", "a1?", U"a1?"},
      {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x9f",
       U"\u00e9\u20ac\U0001F41F"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       {U'a', R, U'b'}},
      {"Latin-1 bytes, not UTF-8", "caf\xe9!", {U'c', U'a', U'f', R, U'!'}},
      {"a sequence cut short goes on at the byte that broke it",
       "\xe2\x82"
       "a",
       {R, U'a'}},
      {"cut short at the end", "x\xf0\x9f\x90", {U'x', R}},
      {"overlong forms", "\xc0\xaf\xe0\x80\xaf", {R, R, R, R, R}},
      {"a surrogate", "\xed\xa0\x80", {R, R, R}},
      {"past U+10FFFF", "\xf4\x90\x80\x80\xf5", {R, R, R, R, R}},
      {"nothing", "", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.chars) << c.what;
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

TEST_F(MyFontTest, CharactersWithoutAGlyphOfTheirOwnUseTheHashGlyph) {
  world.glyph("#", {14, 16});
  std::string text = "a?b\tc";
  text += static_cast<char>(0xE9);  // a Latin-1 byte is not UTF-8: one character with no glyph
  text += "\xe2\x98\x83";           // a snowman: one character, one "#"
  auto names = files(text);
  std::vector<std::string> want = {"MyFont/a.png", "MyFont/#.png", "MyFont/b.png", "MyFont/#.png",
                                   "MyFont/c.png", "MyFont/#.png", "MyFont/#.png"};
  EXPECT_EQ(names, want);
  auto p = layout("a?b");
  EXPECT_DOUBLE_EQ(p[2].x, w("a") - 2 + 14 - 2);
}

TEST_F(MyFontTest, UnicodeTextIsOneGlyphPerCharacterAndItsLineEndsAreClean) {
  world.glyph("u00e9", {17, 24});
  world.glyph("-u00c9", {20, 31});
  world.glyph("u20ac", {21, 24});
  world.glyph("#", {14, 16});
  struct Case {
    const char* text;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", {"u00e9", "t", "u00e9", "u20ac"}},
      {"a\r\nb\r\n", {"a", "b"}},  // a line end written "\r\n" draws nothing
      {"a\r", {"a"}},              // nor one at the very end
      {"a\rb", {"a", "#", "b"}},   // a lone return is a character without a glyph
      {"a\xc2\xa0"
       "b\xc2\xad"
       "c",
       {"a", "b", "c"}},  // no-break space, soft hyphen
  };
  for (const Case& c : cases) {
    std::vector<std::string> want;
    for (const std::string& f : c.files) want.push_back("MyFont/" + f + ".png");
    EXPECT_EQ(files(c.text), want) << c.text;
  }
  // The line end "\r\n" breaks the line as "\n" does, and a no-break space is a space.
  auto xy = [](const std::vector<Point>& points) {
    std::vector<std::pair<double, double>> out;
    for (const Point& q : points) out.emplace_back(q.x, q.y);
    return out;
  };
  EXPECT_EQ(xy(layout("ab\r\nc")), xy(layout("ab\nc")));
  EXPECT_EQ(xy(layout("a\xc2\xa0"
                      "b")),
            xy(layout("a b")));
  // A Latin-1 capital is a capital: it sits two higher.
  auto p = layout("a\xc3\x89");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(p[1].y, -2);
  EXPECT_DOUBLE_EQ(p[1].x, w("a") - 2);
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

TEST(MyFontSharperFiles, GlyphsWithoutTheirPlainFilesAreSizedFromTheTableAndDrawnSharp) {
  // The browser's packs for sharper screens leave the plain pictures out and list their sizes.
  const struct {
    const char* device;
    std::vector<int> factors;  // the sharper files there are
    const char* drawn;
  } cases[] = {
      {"ipad", {2, 4}, "MyFont/a@4.png"},
      {"desktop", {2, 4}, "MyFont/a@2.png"},
      {"desktop", {4}, "MyFont/a@4.png"},  // the one there is stands in for the "@2"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " drawing " + c.drawn);
    test::LogCapture log;
    HudWorld world(c.device);
    for (int f : c.factors)
      for (const auto& [name, size] : {std::pair{"a", Size{20, 24}}, std::pair{"b", Size{22, 26}}})
        world.picture("MyFont/" + std::string(name) + "@" + std::to_string(f) + ".png", size.w * f,
                      size.h * f);
    std::ofstream(world.res.path() / kPictureSizesFile)
        << "20 24 MyFont/a.png\n22 26 MyFont/b.png\nMyFont/c.png 1 2\n";
    auto block = world.font->printText("ab");
    ASSERT_TRUE(block);
    auto glyphs = glyphsInOrder(*block);
    ASSERT_EQ(glyphs.size(), 2u) << "no error glyph stands in";
    auto a = std::dynamic_pointer_cast<Image>(glyphs[0]);
    ASSERT_TRUE(a && a->texture());
    EXPECT_EQ(a->texture()->file, c.drawn);
    EXPECT_DOUBLE_EQ(a->width(), 20);
    EXPECT_DOUBLE_EQ(glyphs[1]->height(), 26);
    EXPECT_DOUBLE_EQ(glyphs[1]->x - a->x, 20 - 2);
    EXPECT_TRUE(log.contains("picture_sizes.txt line 3")) << "a line that does not read is told";
    EXPECT_FALSE(log.contains("cannot load picture")) << "the plain files are not looked for";
  }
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

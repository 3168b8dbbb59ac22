/*
 * Turns UTF-8 text into a group of glyph pictures. The text is decoded to code points, each is
 * mapped to a picture file, and a pen lays the pictures out from their widths and the kerning
 * tables. The finished block is scaled, anchored at its centre and put at a default position that
 * callers may overwrite. Characters without a picture get the error glyph or a gap, so unknown
 * input never stops the printing.
 */
#include "game/hud/my_font.h"

#include <cstdio>
#include <optional>

#include "engine/core/engine.h"
#include "game/hud/anchor.h"
#include "game/hud/utf8_text.h"

namespace vex::game {

MyFont::MyFont(Engine& engine) : engine_(engine) {}

namespace {

struct SignName {
  char sign;
  const char* name;
};
// Signs are spelled out because several, such as '/' and '*', cannot stand in a file name. '#' is
// "hash", which leaves a bare "#" to mean that no name was found.
constexpr SignName kSignNames[] = {
    {'-', "hyphen"},    {',', "comma"},      {'!', "bang"},       {'.', "dot"},
    {'\'', "quote1"},   {'(', "brace1"},     {')', "brace2"},     {':', "colon"},
    {'"', "quote2"},    {'#', "hash"},       {'$', "dollar"},     {'%', "percent"},
    {'&', "amp"},       {'*', "star"},       {'+', "plus"},       {'/', "slash"},
    {';', "semicolon"}, {'<', "less"},       {'=', "equals"},     {'>', "greater"},
    {'@', "at"},        {'[', "bracket1"},   {'\\', "backslash"}, {']', "bracket2"},
    {'^', "caret"},     {'_', "underscore"}, {'`', "backquote"},  {'{', "curly1"},
    {'|', "bar"},       {'}', "curly2"},     {'~', "tilde"},
};

// Beyond Latin-1, the marks news is typed with.
constexpr char32_t kTypographic[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                                     0x201D, 0x201E, 0x2022, 0x2026, 0x20AC};

constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kSoftHyphen = 0xAD;

// The no-break space 0xA0 lies just outside the range because it is laid out as a space.
bool hasGlyphBeyondAscii(char32_t c) {
  if (c >= 0xA1 && c <= 0xFF) return c != kSoftHyphen;
  for (char32_t t : kTypographic)
    if (t == c) return true;
  return false;
}

}  // namespace

// 0xD7 is the multiplication sign, which sits in the middle of Latin-1's capital letters.
bool MyFont::isCapital(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// The leading '-' keeps 'a' and 'A' apart on file systems that ignore case. 'A' gives "-A", 0xE9
// gives "u00e9" and its capital 0xC9 gives "-u00c9".
std::string MyFont::glyphName(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) return std::string(1, char(c));
  if (c >= 'A' && c <= 'Z') return std::string("-") + char(c);
  for (const SignName& s : kSignNames)
    if (static_cast<char32_t>(s.sign) == c) return s.name;
  if (hasGlyphBeyondAscii(c)) {
    char name[16];
    std::snprintf(name, sizeof name, "%su%04x", isCapital(c) ? "-" : "", static_cast<unsigned>(c));
    return name;
  }
  return "#";
}

std::string MyFont::glyphFile(char32_t c) { return "MyFont/" + glyphName(c) + ".png"; }

double MyFont::ownKerning(char32_t c) {
  switch (c) {
    case 'g':
      return -7;
    case 'd':
      return -2;
    case 't':
      return -2;
    default:
      return 0;
  }
}

double MyFont::followingKerning(char32_t previous) {
  switch (previous) {
    case 'T':
      return -21;
    case 'F':
      return -5;
    case 'W':
      return -11;
    case 'Y':
      return -3;
    case 'f':
      return -7;
    case 'i':
      return 2;
    case 'k':
      return -2;
    case 'r':
      return -2;
    case 't':
      return -3;
    case 'v':
      return -4;
    default:
      return 0;
  }
}

// Catches null before it reaches string_view, whose constructor must not be given one. An empty
// string still yields a group, just without glyphs.
std::shared_ptr<Group> MyFont::printText(const char* text) {
  if (!text) return nullptr;
  return printText(std::string_view(text));
}

std::shared_ptr<Group> MyFont::printText(std::string_view text) {
  Display& display = engine_.display();
  TextureLoader& pictures = display.textures();
  auto block = display.newGroup();

  double pen = 0;
  double lineY = kOriginY;
  double lastHeight = 0;
  std::optional<char32_t> previous;  // the last glyph drawn, across spaces and breaks

  std::u32string chars = decodeUtf8(text);
  chars += U'\n';
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    // A line end written "\r\n" is one line end (the text always ends in "\n" here).
    if (c == U'\r' && chars[i + 1] == U'\n') continue;
    if (c == kSoftHyphen) continue;
    if (c == U'\n') {
      pen = 0;
      // The step comes from the last glyph drawn, not the tallest of the line, so a blank line
      // repeats the step before it.
      lineY += lastHeight - kLineTighten;
      continue;
    }
    if (c == U' ' || c == kNoBreakSpace) {
      pen += kSpaceAdvance;
      continue;
    }
    std::string file = glyphFile(c);
    int w = 0, h = 0;
    if (!pictures.pictureSize(file, w, h)) file = kErrorGlyphFile;
    // Reached with the error glyph's name if the character had no picture; when that is missing
    // too, only a gap remains and `previous` stays as it was.
    if (!pictures.pictureSize(file, w, h)) {
      pen += kMissingGlyphAdvance;
      continue;
    }
    auto glyph = display.newImage(block, file);
    glyph->setAnchor(0, 0);
    // Both corrections apply before placing, so they move this glyph and the rest of the line: 'g'
    // after 'T' shifts by -7 - 21 = -28.
    pen += ownKerning(c) + (previous ? followingKerning(*previous) : 0);
    glyph->x = kOriginX + pen;
    glyph->y = isCapital(c) ? lineY - kCapitalRaise : lineY;
    pen += glyph->width() - kGlyphOverlap;
    lastHeight = glyph->height();
    // Beneath the glyphs already placed: where neighbours overlap, the earlier one is on top.
    block->insertAt(1, glyph);
    previous = c;
  }

  block->setScale(kBlockScale);
  // Spaces and line ends add no member, so trailing ones, or leading spaces shared by all lines,
  // do not move the centre.
  anchorGroup(*block, Anchor::Centre);
  block->x = kBlockX;
  block->y = kBlockY;
  return block;
}

}  // namespace vex::game

/*
 * Turns text into a group of pictures, one per drawable byte, set along a moving pen. The static
 * functions map a byte to its picture file and its kerning; printText loads each picture, advances
 * the pen by kerning and glyph width, then scales the finished block and anchors it by its centre.
 * The pen and the line position are local to one call, so calls share nothing but the engine.
 */
#include "game/hud/my_font.h"

#include <optional>

#include "engine/core/engine.h"
#include "game/hud/anchor.h"

namespace vex::game {

MyFont::MyFont(Engine& engine) : engine_(engine) {}

std::string MyFont::glyphName(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) return std::string(1, char(c));
  if (c >= 'A' && c <= 'Z') return std::string("-") + char(c);
  switch (c) {
    case '-':
      return "hyphen";
    case ',':
      return "comma";
    case '!':
      return "bang";
    case '.':
      return "dot";
    case '\'':
      return "quote1";
    case '(':
      return "brace1";
    case ')':
      return "brace2";
    case ':':
      return "colon";
    default:
      return "#";
  }
}

std::string MyFont::glyphFile(unsigned char c) { return "MyFont/" + glyphName(c) + ".png"; }

double MyFont::ownKerning(unsigned char c) {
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

double MyFont::followingKerning(unsigned char previous) {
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
  std::optional<unsigned char> previous;  // the last glyph drawn, across spaces and breaks

  std::string bytes(text);
  bytes += '\n';
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      pen = 0;
      // A break uses the height of the last glyph drawn, so from 30 a glyph 40 high puts the next
      // line at 66, and an empty line drops by the same amount again.
      lineY += lastHeight - kLineTighten;
      continue;
    }
    if (c == ' ') {
      pen += kSpaceAdvance;
      continue;
    }
    std::string file = glyphFile(c);
    // The second load tests whichever name is now held, so an unreadable glyph falls back to the
    // error picture and, failing that, to plain room on the line.
    if (!pictures.load(file)) file = kErrorGlyphFile;
    if (!pictures.load(file)) {
      pen += kMissingGlyphAdvance;
      continue;
    }
    auto glyph = display.newImage(block, file);
    glyph->setAnchor(0, 0);
    // Kerning joins two tables: a "g" after a "T" moves the pen by -7 - 21 = -28 before it is
    // placed, on top of the overlap already taken off the T's advance.
    pen += ownKerning(c) + (previous ? followingKerning(*previous) : 0);
    glyph->x = kOriginX + pen;
    glyph->y = (c >= 'A' && c <= 'Z') ? lineY - kCapitalRaise : lineY;
    pen += glyph->width() - kGlyphOverlap;
    lastHeight = glyph->height();
    // Beneath the glyphs already placed: where neighbours overlap, the earlier one is on top.
    block->insertAt(1, glyph);
    previous = c;
  }

  block->setScale(kBlockScale);
  anchorGroup(*block, Anchor::Centre);
  block->x = kBlockX;
  block->y = kBlockY;
  return block;
}

}  // namespace vex::game

#pragma once
// myFontCode: the game's bitmap font. Every running text the player reads (tips,
// help pages, notices, the news line, floating scores) is drawn from one picture
// per character in the resource folder "MyFont/", laid out with hand-tuned kerning.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/display/display_object.h"

namespace vex {
class Engine;
}

namespace vex::game {

class MyFont {
 public:
  /// Where the first line's first glyph has its top-left corner, before the block's scale.
  static constexpr double kOriginX = 100;
  static constexpr double kOriginY = 30;
  static constexpr double kSpaceAdvance = 16;
  /// Each glyph overlaps the one before by this much (advance = width - overlap).
  static constexpr double kGlyphOverlap = 2;
  /// A glyph with neither its picture nor the error picture still takes this room.
  static constexpr double kMissingGlyphAdvance = 30;
  /// A line break goes down by the height of the last glyph drawn less this.
  static constexpr double kLineTighten = 4;
  /// Capitals sit this much higher than the line.
  static constexpr double kCapitalRaise = 2;
  static constexpr double kBlockScale = 0.6;
  static constexpr double kBlockX = 240;
  static constexpr double kBlockY = 160;

  explicit MyFont(Engine& engine);

  /// The text as a new group of glyph pictures (top of the stage), scaled 0.6 and
  /// anchored by its centre at (240, 160); the caller re-anchors, moves, scales,
  /// fades or inserts it as it likes. The text is UTF-8, taken character by
  /// character (a broken sequence is one character without a glyph); "\n" breaks
  /// the line, and a "\r" before it or at the end (a line end written "\r\n") is
  /// part of that line end. A no-break space is a space; a soft hyphen shows
  /// nothing. Glyphs are named by their picture's file.
  std::shared_ptr<Group> printText(std::string_view text);
  /// A null pointer is no text: nothing is drawn and nullptr comes back.
  std::shared_ptr<Group> printText(const char* text);
  /// Numbers are not text: nothing is drawn and nullptr comes back. Callers
  /// format numbers as decimal text first.
  template <class T>
  requires std::is_arithmetic_v<T> std::shared_ptr<Group> printText(T) { return nullptr; }

  /// The glyph name of one character: "7", "a", "-T" (capitals), "hyphen",
  /// "comma", "bang", "dot", "quote1", "brace1", "brace2", "colon", a word for
  /// each other printable ASCII sign ("quote2", "less", "amp", ...; "?" is "#");
  /// beyond ASCII, for the Latin-1 letters and signs and a few typographic marks
  /// (dashes, curly quotes, the ellipsis, the bullet, the euro sign), "u" and
  /// the code point in four hex digits, after a hyphen for a capital ("u00e9",
  /// "-u00c9"). Any other character is "#".
  static std::string glyphName(char32_t c);
  /// "MyFont/" + glyph name + ".png".
  static std::string glyphFile(char32_t c);
  /// Capitals are drawn 2 higher: A to Z and the Latin-1 capitals.
  static bool isCapital(char32_t c);
  static constexpr const char* kErrorGlyphFile = "MyFont/err.png";

  /// Kerning: how far the pen moves before a glyph, for the glyph itself and
  /// for the glyph drawn before it (0 when the byte has no entry).
  static double ownKerning(char32_t c);
  static double followingKerning(char32_t previous);

 private:
  Engine& engine_;
};

}  // namespace vex::game

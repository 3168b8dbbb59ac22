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
  /// fades or inserts it as it likes. The text is taken byte by byte; "\n" breaks
  /// the line. Glyphs are named by their picture's file.
  std::shared_ptr<Group> printText(std::string_view text);
  /// A null pointer is no text: nothing is drawn and nullptr comes back.
  std::shared_ptr<Group> printText(const char* text);
  /// Numbers are not text: nothing is drawn and nullptr comes back. Callers
  /// format numbers as decimal text first.
  template <class T>
  requires std::is_arithmetic_v<T> std::shared_ptr<Group> printText(T) { return nullptr; }

  /// The glyph name of one byte: "7", "a", "-T" (capitals), "hyphen", "comma",
  /// "bang", "dot", "quote1", "brace1", "brace2", "colon", and "#" for any other.
  static std::string glyphName(unsigned char c);
  /// "MyFont/" + glyph name + ".png".
  static std::string glyphFile(unsigned char c);
  static constexpr const char* kErrorGlyphFile = "MyFont/err.png";

  /// Kerning: how far the pen moves before a glyph, for the glyph itself and
  /// for the glyph drawn before it (0 when the byte has no entry).
  static double ownKerning(unsigned char c);
  static double followingKerning(unsigned char previous);

 private:
  Engine& engine_;
};

}  // namespace vex::game

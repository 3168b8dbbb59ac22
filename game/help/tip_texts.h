#pragma once
// What the help module says: the tip of every level key with the level starts
// that open it, the five help pages and the more-levels-soon notice. The
// texts are the game's own words, spaces and all: the leading spaces centre
// the lines of a block by eye.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/affine.h"

namespace vex::game {

/// What a level start does with its tip, by how often the key was shown.
enum class TipOffer { Nothing, AtOnce, Button };

/// One text of a tip overlay. The first is centred at `first`; each later one
/// is stacked below the text before it, centred at x, `gap` points apart.
struct TipText {
  std::string_view text;
  double x = 240;
  double gap = 0;
  /// The level-1 pointer towards the bow comes with this text.
  bool withPointer = false;
};

struct Tip {
  std::string_view key;
  /// Offers for the 1st, 2nd, 3rd and every later start that names the key.
  std::array<TipOffer, 4> offers;
  /// The tips button starts twice its size and shrinks back.
  bool buttonZooms = false;
  /// The first showing hides the score board, high-score line and pause button.
  bool firstShowingHidesHud = false;
  /// Centre of the first text.
  Point first;
  /// A further scale of every text (before the tablet's).
  double textScale = 1;
  std::vector<TipText> texts;

  TipOffer offerFor(int showCount) const;
};

/// The tip of a key; nullptr for a key that has none.
const Tip* findTip(std::string_view key);
/// Every tip, in the order of the table.
const std::vector<Tip>& allTips();

/// The key of the first level's tip: it comes with the pointer and pauses the music.
inline constexpr std::string_view kLevelOneTip = "level1help";

/// The pointer of the first level's tip: where its tip lies (before the
/// bleed), its rotation and size.
inline constexpr double kPointerX = 84;
inline constexpr double kPointerY = 260;
inline constexpr double kPointerRotation = 60;
inline constexpr double kPointerWidth = 80;
inline constexpr double kPointerHeight = 32;

struct HelpPage {
  Point centre;
  std::string_view text;
};
const std::array<HelpPage, 5>& helpPages();

inline constexpr std::string_view kMoreLevelsSoonText =
    "More levels are coming soon...\n\n Meanwhile, try to acheive\n      3 stars in all levels.";

}  // namespace vex::game

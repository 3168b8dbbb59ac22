#pragma once
// score: the points of the level being played, the score board at the top right
// of the play field, numbers drawn in digit pictures, the labelled "Score" and
// "High Score" numbers, floating score numbers where points are won (merging
// awards that come close together), and the bleeding space: how far the visible
// screen reaches beyond the 480 x 320 content on either side.
#include <concepts>
#include <cstdint>
#include <memory>

#include "engine/core/timers.h"
#include "engine/display/display_object.h"
#include "game/hud/anchor.h"
#include "game/hud/my_font.h"

namespace vex {
class Engine;
}

namespace vex::game {

/// The "Score" or "High Score" label with its number; remembers where it was placed.
class LabelledNumber : public Group {
 public:
  static std::shared_ptr<LabelledNumber> create() {
    return std::shared_ptr<LabelledNumber>(new LabelledNumber());
  }
  double startX = 0;
  double startY = 0;

 protected:
  LabelledNumber() = default;
};

class Score {
 public:
  /// The largest bleeding space the game uses, in points per side.
  static constexpr double extraBleedingX = 26;
  static constexpr double extraBleedingY = 39;
  /// Awards closer together than this merge into one floating number.
  static constexpr double kMergeWindowMs = 150;
  /// The score board's left middle, with no bleeding space.
  static constexpr double kBoardX = 357;
  static constexpr double kBoardY = 10;
  static constexpr double kBoardScale = 0.8;

  /// Holds the engine and the font for its whole life; the score starts at 0.
  Score(Engine& engine, MyFont& font);
  ~Score();
  Score(const Score&) = delete;
  Score& operator=(const Score&) = delete;

  /// How far the visible screen's left (and right) edge lies beyond the
  /// content, at most 26, as it was when the score was made. The scenery, the
  /// screens and the global buttons are laid out once with it, so a window
  /// resized later keeps the first bleed everywhere rather than the board
  /// alone following the new one.
  double getBleedingSpaceX() const { return bleedX_; }
  /// How far the visible top (and bottom) edge lies beyond the content, at
  /// most 39, as it was when the score was made.
  double getBleedingSpaceY() const { return bleedY_; }

  std::int64_t getScore() const { return score_; }
  void zeroScore() { score_ = 0; }
  /// Adds points and redraws the score board (when there is a board layer).
  void updateScore(std::int64_t points);
  /// Awards an object's `score`: false (and nothing changes) when it is 0, else
  /// adds it with updateScore and returns true. The caller then sets the
  /// object's score to 0, so that it never counts twice.
  template <class Scored>
  requires requires(const Scored& o) {
    { o.score } -> std::convertible_to<std::int64_t>;
  }
  bool updateObjectScore(const Scored& object) {
    if (object.score == 0) return false;
    updateScore(object.score);
    return true;
  }

  /// A whole number >= 0 in digit pictures ("level_numbers<style>/<d>.png"),
  /// on top of the stage: 0 is one picture centred at (0, 0); any other number
  /// is a group with the ones digit centred at (0, 0) and each higher digit one
  /// digit's width less a point further left.
  DisplayObjectPtr getScoreImageGroup(std::int64_t number, int style = 1);
  /// The word Score and then the number, anchored at `anchor` and placed at (x, y).
  std::shared_ptr<LabelledNumber> scoreText(std::int64_t number, double x, double y, Anchor anchor);
  /// The words High Score and then the number, the label scaled (xScale, yScale)
  /// and the digits 0.86 times that; anchored at `anchor` and placed at (x, y).
  std::shared_ptr<LabelledNumber> highScoreText(std::int64_t number, double x, double y,
                                                Anchor anchor, double xScale = 1,
                                                double yScale = 1);

  /// Draws the score board with the current score as the first (bottom) member
  /// of the board layer, replacing whatever was first there. A given layer
  /// becomes the board layer for this and later calls. With no board layer (none
  /// ever given, or the last one removed) nothing is drawn and nullptr comes back.
  std::shared_ptr<LabelledNumber> displayScore(const std::shared_ptr<Group>& layer = nullptr);
  /// The board drawn last, while it is on screen.
  std::shared_ptr<LabelledNumber> scoreBoard() const;
  /// Removes the board (level teardown).
  void removeScoreBoard();

  /// One floating score on top of the stage: the points in bitmap text, anchored
  /// at `anchor` at (x, y), growing from scale and alpha 0.1 to full alpha and
  /// scale 0.5 (0.6 when large; times 0.8 on an iPad) over `timeMs` after
  /// `delayMs`, easing out-exponential, then removed.
  std::shared_ptr<Group> displayScoreAnim(std::int64_t points, double x, double y,
                                          Anchor anchor = Anchor::Centre, double timeMs = 500,
                                          double delayMs = 1, bool large = false);
  /// A floating score that merges with the awards arriving in the next 150 ms:
  /// when that window closes, the first award shows alone (centred at its own
  /// position, 500 ms after its own delay) or, when others came in, their sum
  /// shows large at the first award's position, over 700 ms after 10 ms.
  /// The window's timer runs on through pauses.
  void displayMultiScoreAnim(std::int64_t points, double x, double y, double delayMs);
  /// True while a merge window is open.
  bool mergeWindowOpen() const { return static_cast<bool>(mergeTimer_); }

 private:
  bool isIPad() const;
  void closeMergeWindow();
  std::shared_ptr<LabelledNumber> labelledNumber(const char* labelFile, std::int64_t number,
                                                 double x, double y, Anchor anchor, double xScale,
                                                 double yScale);

  Engine& engine_;
  MyFont& font_;
  std::int64_t score_ = 0;
  std::weak_ptr<Group> scoreBoardGroup_;
  std::weak_ptr<LabelledNumber> scoreBoard_;

  struct Award {
    std::int64_t points = 0;
    double x = 0;
    double y = 0;
    double delayMs = 0;
  };
  TimerId mergeTimer_;
  double bleedX_ = 0;
  double bleedY_ = 0;
  double visibleRight_ = 480;  ///< the screen's right edge in content points, taken with the bleed
  std::int64_t mergedSum_ = 0;
  Award firstAward_;
};

}  // namespace vex::game

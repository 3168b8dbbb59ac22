#pragma once
// The scenery of the play field (the `platform` module): backgrounds, the
// animated pond, the ground piece, the pole under the bow, the row of spare
// arrows, the three invisible border lines arrows react to and the black
// margins beyond the area the game uses. It also fixes the ground, bow and
// pond coordinates that creatures, the bow and arrows take their heights from.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"

namespace vex {
class Engine;
}

namespace vex::game {

/// A border line: a faint picture with a sensor body that only arrows meet.
class BorderLine : public Image {
 public:
  static std::shared_ptr<BorderLine> create(std::shared_ptr<Texture> texture, double w, double h);
  /// "left", "right" or "top".
  std::string whichSide;

 protected:
  using Image::Image;
};

/// The layers of a level that the scenery fills.
struct SceneryLayers {
  std::shared_ptr<Group> backgroundGroup;
  std::shared_ptr<Group> pondGroup;
  std::shared_ptr<Group> groundGroup;
  std::shared_ptr<Group> dummyArrowsGroup;
  std::shared_ptr<Group> poleGroup;
  std::shared_ptr<Group> bordersGroup;
};

/// What drawScenery made, for the level run to keep.
struct Scenery {
  std::shared_ptr<Image> background;
  std::shared_ptr<Sprite> pond;
  std::shared_ptr<Image> pole;
  std::shared_ptr<Image> ground;
};

/// Where a value is rounded to even: an odd whole number goes up by one,
/// anything else stays as it is.
double roundToEven(double v);

class Platform {
 public:
  /// The largest bleeding space the game uses, in points per side.
  static constexpr double extraBleedingX = 26;
  static constexpr double extraBleedingY = 39;

  /// `bleedingSpaceX` and `bleedingSpaceY` are the score module's
  /// getBleedingSpaceX() and getBleedingSpaceY(): how far the visible screen
  /// reaches beyond the 480 x 320 area, at most 26 and 39 points.
  Platform(Engine& engine, double bleedingSpaceX, double bleedingSpaceY);

  double bleedingSpaceX() const { return bx_; }
  double bleedingSpaceY() const { return by_; }

  /// How far beyond the 480-point width the play screens show picture at each
  /// side: the 26-point limit, or the screen's own edge when that lies at most
  /// a point further out (a 5:3 screen shows 26.67). The black side margins
  /// start there, so no sliver of black shows at the screen's edge. Taken,
  /// like the bleeding space, from the screen as it was when the platform came up.
  double sideCover() const;
  /// Fixed positions, in points.
  double groundX() const { return groundX_; }
  double groundY() const { return groundY_; }
  double bowX() const { return bowX_; }
  double bowY() const { return bowY_; }
  /// The water line.
  double pondY() const { return pondY_; }

  // Each draw function puts its piece into `layer`, or on top of the stage
  // when none is given.

  std::shared_ptr<Image> drawGround(const std::shared_ptr<Group>& layer = nullptr);
  std::shared_ptr<Image> drawPoll(const std::shared_ptr<Group>& layer = nullptr);
  /// The pond water, playing from creation.
  std::shared_ptr<Sprite> drawPond(const std::shared_ptr<Group>& layer = nullptr);
  /// Puts `n` spare arrows into `layer`, in order i = 1 ... n.
  void drawDummyArrows(const std::shared_ptr<Group>& layer, int n);

  std::shared_ptr<Image> drawGameBackground(const std::shared_ptr<Group>& layer = nullptr);
  std::shared_ptr<Image> drawLevelsBackground(const std::shared_ptr<Group>& layer = nullptr);
  std::shared_ptr<Image> drawSplashBackground(const std::shared_ptr<Group>& layer = nullptr);

  /// A border line centred at (x, y), its body a sensor box `length` long and
  /// 20 wide; `turned` stands it upright (the left and right lines).
  std::shared_ptr<BorderLine> drawBorderLine(const std::string& name, const std::string& side,
                                             double length, double x, double y, double xScale,
                                             double yScale, bool turned,
                                             const std::shared_ptr<Group>& layer = nullptr);

  /// The border line drawn here that `object` is (what an arrow's head met);
  /// nullptr for anything else.
  const BorderLine* borderLineAt(const DisplayObject& object) const;

  /// The left, right and top border lines, then the four black margin
  /// rectangles (above, below, right, left), into `layer`.
  void drawBorders(const std::shared_ptr<Group>& layer);
  /// The four black margin rectangles (above, below, right, left) alone: what
  /// the title screen masks its edges with.
  void drawMargins(const std::shared_ptr<Group>& layer);

  /// The scenery of a level run, each piece into its layer: the game
  /// background, the pond, the pole, `arrowCount` spare arrows, the ground;
  /// then the borders. (The level run builds other things between the two
  /// halves; since every piece goes into its own layer the drawing order is
  /// the same either way.)
  Scenery drawScenery(const SceneryLayers& layers, int arrowCount);

 private:
  std::shared_ptr<Image> picture(const std::shared_ptr<Group>& layer, const std::string& file,
                                 double w, double h);
  /// A background's x scale: the given one, or just enough more for its
  /// `width` to reach past sideCover() at both sides.
  double backgroundXScale(double xScale, double width) const;

  Engine& engine_;
  double bx_;
  double by_;
  double groundX_;
  double groundY_ = 253;
  double bowX_;
  double bowY_;
  double pondY_ = 267;
  double shownX_;  ///< how far the screen reached beyond the content at the sides when laid out
  /// The border lines drawn and still alive.
  std::vector<std::weak_ptr<BorderLine>> borderLines_;
};

}  // namespace vex::game

/*
 * Builds the scenery from positions the constructor works out once from the bleeding space, so
 * pieces drawn later agree with each other however often a level is set up. The backgrounds and
 * the black side margins share sideCover(): the picture is stretched to reach just past the edge
 * at which the black begins. Border lines also get a physics body and are remembered by weak
 * reference, which lets borderLineAt() tell later whether an object is one of them. drawScenery()
 * runs the single draw calls for a whole level.
 */
#include "game/playfield/platform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/world.h"

namespace vex::game {

std::shared_ptr<BorderLine> BorderLine::create(std::shared_ptr<Texture> texture, double w,
                                               double h) {
  auto line = std::shared_ptr<BorderLine>(new BorderLine(std::move(texture)));
  line->setSize(w, h);
  return line;
}

// The absolute value makes negative odd numbers work too: -3 gives a remainder of 1 and becomes
// -2. 39 becomes 40, while 40 and 39.5 stay.
double roundToEven(double v) {
  bool whole = std::floor(v) == v;
  return whole && std::fmod(std::fabs(v), 2.0) == 1.0 ? v + 1 : v;
}

// Members are initialised in the order the class declares them, so groundX_ and groundY_ (253 by
// default) must stay declared above bowX_ and bowY_, which are computed from them. With a bleeding
// space of 26 the ground is at x 39 and the bow at (99, 235).
Platform::Platform(Engine& engine, double bleedingSpaceX, double bleedingSpaceY)
    : engine_(engine),
      bx_(bleedingSpaceX),
      by_(bleedingSpaceY),
      groundX_(65 - bleedingSpaceX),
      bowX_(groundX_ + 60),
      bowY_(groundY_ - 18),
      shownX_(-engine.metrics().screenOriginX) {}

double Platform::sideCover() const {
  // Beyond the limit, a strip up to this wide is covered with picture rather than blackened.
  constexpr double kSliver = 1;
  // A screen reaching 26.67 points out gives 26.67; one reaching 10 or 40 gives 26. The result is
  // thus between 26 and 27.
  return shownX_ > extraBleedingX && shownX_ <= extraBleedingX + kSliver ? shownX_ : extraBleedingX;
}

double Platform::backgroundXScale(double xScale, double width) const {
  const double cover = sideCover();
  // At the plain limit the given scale is enough: 512 x 1.04 is 532.5 points, 26.2 past each side
  // of the 480. For a cover of 26.67 the line below asks for 534.3 / 512, about 1.0436. The sum
  // counts on the picture being centred at x 240.
  if (cover <= extraBleedingX) return xScale;
  // Half a point past the edge, so a pixel the edge cuts is covered too.
  return std::max(xScale, (480 + 2 * (cover + 0.5)) / width);
}

std::shared_ptr<Image> Platform::picture(const std::shared_ptr<Group>& layer,
                                         const std::string& file, double w, double h) {
  // Sized by what the piece is meant to be, so it keeps its place and size
  // even while a picture is missing (the engine logs it and draws nothing).
  return engine_.display().newImageRect(layer, file, w, h);
}

std::shared_ptr<Image> Platform::drawGround(const std::shared_ptr<Group>& layer) {
  auto ground = picture(layer, "platform_small_even5.png", 180, 104);
  // Only the base position is made even, before the offset: 39 becomes 40 and the piece lands at x
  // 35, and 253 becomes 254, giving y 294.
  ground->x = roundToEven(groundX_) - 5;
  ground->y = roundToEven(groundY_) + 40;
  ground->rotation = 0;
  ground->name = "ground";
  return ground;
}

std::shared_ptr<Image> Platform::drawPoll(const std::shared_ptr<Group>& layer) {
  auto pole = picture(layer, "bowBase.png", 46, 54);
  pole->yScale = 0.92;
  pole->x = roundToEven(bowX_) - 6;
  pole->y = roundToEven(bowY_) + 6;
  pole->rotation = 0;
  pole->name = "poll";
  return pole;
}

std::shared_ptr<Sprite> Platform::drawPond(const std::shared_ptr<Group>& layer) {
  Display& d = engine_.display();
  auto sheet = d.newScaledSheet({"pond_sprite.png", 502, 64, 1004, 128, 2008, 256}, 4);
  auto set = std::make_shared<SpriteSet>();
  set->sheet = sheet;
  set->frameCount = 4;
  set->add("pond", 1, 4, 900, 0);
  auto pond = d.newSprite(layer, set);
  // Anchored by its top edge, so y is where the water's surface lies, whatever the height of the
  // picture.
  pond->setAnchor(0.5, 0);
  pond->x = 280;
  pond->y = pondY_ + 2;
  pond->setScale(sheet->scaleCorrection);
  pond->alpha = 0.9;
  pond->name = "water";
  pond->prepare("pond");
  pond->play();
  return pond;
}

// The arrows fan out around their right ends, each 4 points further right and turned 14 degrees
// more than the one before: the first is at groundX_ - 14 and 59 degrees, the second at groundX_ -
// 10 and 73. A count of 0 or less draws none.
void Platform::drawDummyArrows(const std::shared_ptr<Group>& layer, int n) {
  for (int i = 1; i <= n; ++i) {
    auto arrow = picture(layer, "arrow_half_1.png", 26, 8);
    arrow->setAnchor(1, 0.5);
    arrow->x = groundX_ - 18 + 4 * i;
    arrow->y = groundY_ + 8;
    arrow->rotation = 45 + 14 * i;
    arrow->name = "arrow";
  }
}

std::shared_ptr<Image> Platform::drawGameBackground(const std::shared_ptr<Group>& layer) {
  auto bg = picture(layer, "bg_game_new.jpg", 512, 453);
  bg->x = 240;
  bg->y = 130;
  bg->xScale = backgroundXScale(1.04, 512);
  bg->yScale = 1.04;
  bg->alpha = 1;
  bg->name = "bg";
  return bg;
}

std::shared_ptr<Image> Platform::drawLevelsBackground(const std::shared_ptr<Group>& layer) {
  auto bg = picture(layer, "bg_lvls.jpg", 512, 344);
  bg->x = 240;
  bg->y = 140;
  bg->xScale = backgroundXScale(1.04, 512);
  // 344 x 1.048 is 360.5 points, which around y 140 runs from -40.3 to 320.3: past the 39 points
  // of bleeding space above and just to the bottom of the area.
  bg->yScale = 1.048;
  bg->name = "bg";
  return bg;
}

std::shared_ptr<Image> Platform::drawSplashBackground(const std::shared_ptr<Group>& layer) {
  auto bg = picture(layer, "bg_splash.png", 512, 344);
  bool iPad = engine_.device().model == "iPad";
  bg->x = 240;
  bg->y = iPad ? 166 : 180;
  // Mirrored left to right; a tablet's taller screen takes a larger picture.
  bg->xScale = iPad ? -1.2 : -1.048;
  bg->yScale = iPad ? 1.2 : 1.048;
  bg->name = "bg";
  return bg;
}

std::shared_ptr<BorderLine> Platform::drawBorderLine(const std::string& name,
                                                     const std::string& side, double length,
                                                     double x, double y, double xScale,
                                                     double yScale, bool turned,
                                                     const std::shared_ptr<Group>& layer) {
  Display& d = engine_.display();
  const std::string file = "line2.png";
  int w = 0, h = 0;
  engine_.textures().pictureSize(file, w, h);
  auto line = BorderLine::create(d.loadPicture(file), w, h);
  line->name = name;
  line->whichSide = side;
  line->x = x;
  line->y = y;
  line->xScale = xScale;
  line->yScale = yScale;
  line->alpha = 0.05;
  line->rotation = turned ? 90 : 0;
  (layer ? layer : d.stage())->insert(line);

  // The box lies along the picture and turns with it.
  double half = length / 2;
  // A sensor reports contacts without pushing anything away. The bits let it meet only fixtures of
  // category 4, and those must in turn accept category 8 in their own mask.
  FixtureDef box{.polygon = {{-half, -10}, {half, -10}, {half, 10}, {-half, 10}},
                 .density = 0,
                 .friction = 0,
                 .bounce = 0,
                 .categoryBits = 8,
                 .maskBits = 4,
                 .isSensor = true};
  engine_.physics().addBody(
      line, {.type = BodyType::Kinematic, .fixtures = {box}, .isSleepingAllowed = false});
  // Lines of earlier levels leave expired entries behind; dropping them here keeps the list from
  // growing with each level drawn.
  std::erase_if(borderLines_, [](const std::weak_ptr<BorderLine>& w) { return w.expired(); });
  borderLines_.push_back(line);
  return line;
}

// Compares addresses. An entry whose line is gone fails to lock, so a new object that happens to
// reuse its memory is not mistaken for it. The returned pointer is `object` itself and lives no
// longer than that.
const BorderLine* Platform::borderLineAt(const DisplayObject& object) const {
  for (const auto& weak : borderLines_)
    if (auto line = weak.lock(); line && line.get() == &object) return line.get();
  return nullptr;
}

void Platform::drawBorders(const std::shared_ptr<Group>& layer) {
  // Each line runs 10 points inside the edge of the area the game uses.
  drawBorderLine("borderLine", "left", 330 + by_, 10 - bx_, 160 - by_, 1, 3, true, layer);
  // With bleeding spaces of 26 and 39 this line stands at x 496, is 369 long and spans y -63.5 to
  // 305.5.
  drawBorderLine("borderLine", "right", 330 + by_, 470 + bx_, 160 - by_, 1, 3, true, layer);
  // In the same case it lies at y -29 from x -16 to 496, ending exactly on the two side lines, so
  // the upper corners have no gap.
  drawBorderLine("borderLine", "top", 460 + 2 * bx_, 240, 10 - by_, 1, 3, false, layer);

  drawMargins(layer);
}

void Platform::drawMargins(const std::shared_ptr<Group>& layer) {
  // Black beyond the largest bleeding space (or the screen's edge just past it),
  // and the strip below the screen.
  const double ex = sideCover(), ey = extraBleedingY;
  struct Margin {
    double left, top, w, h;
  };
  // Only the inner edges matter to the picture: y -39 above, 320 below, and 480 + ex and -ex at
  // the sides. Changing a width or height of the upper or left strip means moving its start as
  // well, or that inner edge shifts.
  const Margin margins[] = {
      {-30, -80 - ey, 540, 80},  // above
      {-30, 320, 540, 40},       // below
      {480 + ex, 0, 100, 320},   // right
      {-100 - ex, 0, 100, 320},  // left
  };
  for (const Margin& m : margins) {
    auto r = engine_.display().newRect(layer, m.left, m.top, m.w, m.h);
    r->setFillColor(0, 0, 0, 1);
  }
}

// The spare arrows and border lines are not in the result; they are reached through their layers,
// and the lines through borderLineAt() too.
Scenery Platform::drawScenery(const SceneryLayers& layers, int arrowCount) {
  Scenery s;
  s.background = drawGameBackground(layers.backgroundGroup);
  s.pond = drawPond(layers.pondGroup);
  s.pole = drawPoll(layers.poleGroup);
  drawDummyArrows(layers.dummyArrowsGroup, arrowCount);
  s.ground = drawGround(layers.groundGroup);
  drawBorders(layers.bordersGroup);
  return s;
}

}  // namespace vex::game

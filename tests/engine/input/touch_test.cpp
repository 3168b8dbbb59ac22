// Touch delivery: front to back, propagation, focus.
#include "engine/input/touch.h"

#include <gtest/gtest.h>

#include "engine/display/shapes.h"

namespace vex {
namespace {

// A bare dispatcher on a stage of its own, with no engine around it. The stage must stay declared
// before the dispatcher, which is built from it.
struct TouchFixture : ::testing::Test {
  GroupPtr stage = Group::create();
  TouchDispatcher touch{stage};
  std::vector<std::string> log;

  // Later pads lie in front of earlier ones. With `handles` false the listener lets the touch go
  // on to what is behind.
  std::shared_ptr<RectShape> pad(double x, double y, double size, const std::string& name,
                                 bool handles) {
    auto r = RectShape::create(size, size);
    r->x = x;
    r->y = y;
    r->name = name;
    // Name and answer are captured by value because the listener outlives this call.
    r->onTouch = [this, name, handles](const TouchEvent& e) {
      log.push_back(name + ":" + touchPhaseName(e.phase));
      return handles;
    };
    stage->insert(r);
    return r;
  }
};

TEST_F(TouchFixture, UnhandledGoesOnToWhatLiesBehind) {
  pad(50, 50, 100, "back", true);
  pad(50, 50, 20, "front", false);
  // True because "back" handled it, even though "front" was asked first and declined.
  EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 50, 50, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began"}));
}

TEST_F(TouchFixture, HandledStopsAndMissesReachNobody) {
  pad(50, 50, 100, "back", true);
  pad(50, 50, 20, "front", true);
  touch.dispatch(TouchPhase::Began, 50, 50, 0, 0);
  // (400, 300) lies outside both pads, so the call reports false and the log gains nothing.
  EXPECT_FALSE(touch.dispatch(TouchPhase::Began, 400, 300, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"front:began"}));
}

TEST_F(TouchFixture, FocusFollowsTheFingerAnywhereUntilItLifts) {
  auto knob = pad(50, 50, 20, "knob", true);
  pad(200, 200, 50, "other", true);
  knob->onTouch = [&](const TouchEvent& e) {
    log.push_back(std::string("knob:") + touchPhaseName(e.phase) + (e.focused ? "*" : ""));
    // Focus is taken during the began event, so that event is still unfocused and logs no star;
    // the later ones with the same id do.
    if (e.phase == TouchPhase::Began) touch.setFocus(knob, e.id);
    // Checked on each event: the start stays at 50 while the finger goes on to 200 and 201.
    EXPECT_DOUBLE_EQ(e.xStart, 50);
    return true;
  };
  touch.dispatch(TouchPhase::Began, 50, 50, 0, 0);
  touch.dispatch(TouchPhase::Moved, 200, 200, 0, 1);  // over "other", still the knob's
  touch.dispatch(TouchPhase::Cancelled, 201, 200, 0, 2);
  touch.dispatch(TouchPhase::Began, 200, 200, 0, 3);  // a new touch is hit-tested again
  EXPECT_EQ(log, (std::vector<std::string>{"knob:began", "knob:moved*", "knob:cancelled*",
                                           "other:began"}));
}

TEST_F(TouchFixture, RemovedFocusAndHiddenObjectsTakeNothing) {
  auto knob = pad(50, 50, 20, "knob", true);
  touch.setFocus(knob, 0);
  // The test still holds the knob, so it is the removal, not destruction, that ends its focus; the
  // touch is then hit-tested as usual.
  knob->removeSelf();
  auto ghost = pad(50, 50, 20, "ghost", true);
  ghost->isVisible = false;
  auto faint = pad(50, 50, 20, "faint", true);
  // Nearly transparent still counts as touchable, unlike isVisible set to false.
  faint->alpha = 0.01;
  touch.dispatch(TouchPhase::Began, 50, 50, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"faint:began"}));
}

TEST_F(TouchFixture, AGroupIsTouchedThroughItsMembers) {
  auto g = Group::create();
  g->x = 100;
  g->rotation = 180;
  stage->insert(g);
  auto member = RectShape::create(10, 10);
  member->x = 20;  // rotated half a turn: lies at content x 80
  g->insert(member);
  // The member has no listener of its own, so its hit is passed up to the group.
  g->onTouch = [&](const TouchEvent&) {
    log.push_back("group");
    return true;
  };
  touch.dispatch(TouchPhase::Began, 80, 0, 0, 0);
  // 100 + 20 is where the member would lie if the rotation were ignored; nothing may answer there.
  touch.dispatch(TouchPhase::Began, 120, 0, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"group"}));
}

}  // namespace
}  // namespace vex

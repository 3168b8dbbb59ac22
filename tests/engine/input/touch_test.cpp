// Touch delivery: front to back, propagation, focus.
#include "engine/input/touch.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/display/shapes.h"

namespace vex {
namespace {

// Touches go straight into a dispatcher over a bare stage, with no engine or clock. Handlers write
// "name:phase" to log, so its contents show who was asked and in what order.
struct TouchFixture : ::testing::Test {
  GroupPtr stage = Group::create();
  // Members are initialised in the order they are declared, so stage has to stay above this line.
  TouchDispatcher touch{stage};
  std::vector<std::string> log;

  // Adds a square centred on x, y to the stage. Each insert lands in front of the earlier ones, so
  // the order of the calls decides which pad is asked first.
  std::shared_ptr<RectShape> pad(double x, double y, double size, const std::string& name,
                                 bool handles) {
    auto r = RectShape::create(size, size);
    r->x = x;
    r->y = y;
    r->name = name;
    // The name and the answer are captured by value because the handler outlives this call.
    // Returning false lets the touch go on to the next object behind.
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
  // The result is true although the front pad declined, because the one behind it handled the
  // touch.
  EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 50, 50, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began"}));
}

TEST_F(TouchFixture, HandledStopsAndMissesReachNobody) {
  pad(50, 50, 100, "back", true);
  pad(50, 50, 20, "front", true);
  touch.dispatch(TouchPhase::Began, 50, 50, 0, 0);
  EXPECT_FALSE(touch.dispatch(TouchPhase::Began, 400, 300, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"front:began"}));
}

TEST_F(TouchFixture, FocusFollowsTheFingerAnywhereUntilItLifts) {
  auto knob = pad(50, 50, 20, "knob", true);
  pad(200, 200, 50, "other", true);
  // This replaces the handler that pad() installed. It captures the local knob by reference; a
  // copy of the pointer would make the shape own itself and never be freed.
  knob->onTouch = [&](const TouchEvent& e) {
    log.push_back(std::string("knob:") + touchPhaseName(e.phase) + (e.focused ? "*" : ""));
    // Focus is taken while Began is being delivered, so that event is logged without the star and
    // the later ones with it.
    if (e.phase == TouchPhase::Began) touch.setFocus(knob, e.id);
    // The start stays at 50 for the later events too, even with the finger at 200 and 201.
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
  // Focus is given first and the knob removed afterwards, so the dispatcher has to notice that its
  // target has gone and hit-test the touch instead.
  touch.setFocus(knob, 0);
  knob->removeSelf();
  auto ghost = pad(50, 50, 20, "ghost", true);
  ghost->isVisible = false;
  auto faint = pad(50, 50, 20, "faint", true);
  // Barely visible still counts as shown; the table in the next test has alpha 0 turning touches
  // away.
  faint->alpha = 0.01;
  touch.dispatch(TouchPhase::Began, 50, 50, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"faint:began"}));
}

// A button that is not shown takes no touch: hidden itself or through any
// group it sits in, by isVisible or by alpha 0. The touch goes on to what
// lies behind, and the button takes touches again once shown.
TEST_F(TouchFixture, WhatIsNotShownTakesNoTouch) {
  struct Case {
    const char* what;
    std::function<void(DisplayObject& button, Group& parent, Group& outer)> hide;
    const char* taker;
  };
  const Case cases[] = {
      {"shown", [](DisplayObject&, Group&, Group&) {}, "button"},
      {"hidden", [](DisplayObject& b, Group&, Group&) { b.isVisible = false; }, "behind"},
      {"alpha 0", [](DisplayObject& b, Group&, Group&) { b.alpha = 0; }, "behind"},
      {"hidden parent", [](DisplayObject&, Group& p, Group&) { p.isVisible = false; }, "behind"},
      {"parent at alpha 0", [](DisplayObject&, Group& p, Group&) { p.alpha = 0; }, "behind"},
      {"hidden outer group", [](DisplayObject&, Group&, Group& o) { o.isVisible = false; },
       "behind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage = Group::create();
    // The dispatcher was built on the previous stage, so it has to be made again, and only after
    // the new stage exists.
    touch = TouchDispatcher{stage};
    log.clear();
    pad(50, 50, 100, "behind", true);
    auto outer = Group::create();
    auto parent = Group::create();
    stage->insert(outer);
    outer->insert(parent);
    auto button = pad(50, 50, 20, "button", true);
    // The pad() call put the button directly on the stage; this insert moves it into parent. Its
    // groups were added after "behind", so it still lies in front.
    parent->insert(button);
    c.hide(*button, *parent, *outer);
    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 50, 50, 0, 0));
    // No focus is set here, yet Ended has to reach the same taker as Began.
    EXPECT_TRUE(touch.dispatch(TouchPhase::Ended, 50, 50, 0, 1));
    EXPECT_EQ(log, (std::vector<std::string>{std::string(c.taker) + ":began",
                                             std::string(c.taker) + ":ended"}));

    // Shown again, it takes the next touch.
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(button.get()), static_cast<DisplayObject*>(parent.get()),
          static_cast<DisplayObject*>(outer.get())}) {
      // Resetting both properties on all three objects undoes any row's hiding without knowing
      // which one it used.
      o->isVisible = true;
      o->alpha = 1;
    }
    log.clear();
    touch.dispatch(TouchPhase::Began, 50, 50, 0, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"button:began"}));
  }
}

TEST_F(TouchFixture, AGroupIsTouchedThroughItsMembers) {
  auto g = Group::create();
  g->x = 100;
  g->rotation = 180;
  stage->insert(g);
  // Made without pad(), which would give it a handler of its own; one that returned true would
  // keep the touch from the group.
  auto member = RectShape::create(10, 10);
  member->x = 20;  // rotated half a turn: lies at content x 80
  g->insert(member);
  g->onTouch = [&](const TouchEvent&) {
    log.push_back("group");
    return true;
  };
  touch.dispatch(TouchPhase::Began, 80, 0, 0, 0);
  // Without the rotation the member would lie here, at 100 + 20. Half a turn puts it at 100 - 20 =
  // 80, covering 75 to 85, so this touch misses and the log keeps a single entry.
  touch.dispatch(TouchPhase::Began, 120, 0, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"group"}));
}

}  // namespace
}  // namespace vex

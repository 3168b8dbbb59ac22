// Alerts drawn in the scene: the title, the message and one button per answer
// in a panel over a dimmed backing that takes every touch; a tap on a button
// answers once; the alert stays over whatever comes up after it, and one
// still open when it goes is closed with no answer.
#include "engine/services/drawn_alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace vex {
namespace {

// Edges may touch: the slack of 1e-9 keeps rounding in the layout's arithmetic from failing a part
// that ends exactly on the edge of its container.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 1e-9 && inner.y >= outer.y - 1e-9 &&
         inner.x + inner.w <= outer.x + outer.w + 1e-9 &&
         inner.y + inner.h <= outer.y + outer.h + 1e-9;
}

// Calls layoutAlert directly, with no engine or display, so the geometry is checked apart from
// drawing and touch.
TEST(AlertLayout, EveryPartLiesInThePanelAndTheButtonsStandApart) {
  struct Case {
    const char* what;
    std::string message;
    std::vector<std::string> buttons;
    // The labels expected in the layout, which differ from the ones passed in when the list is
    // empty or holds more than three.
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no buttons: one OK", "", {}, {"OK"}},
      {"the rate prompt",
       "",
       {"No, Thanks", "May be Later", "Rate This Game"},
       {"No, Thanks", "May be Later", "Rate This Game"}},
      {"a message of three lines", "one\ntwo\nthree", {"No", "Yes"}, {"No", "Yes"}},
      {"a fourth button is more than an alert holds", "m", {"a", "b", "c", "d"}, {"a", "b", "c"}},
  };
  // Each profile gives its own screen metrics. The panel is held to the 480 by 320 content area,
  // while the backing must reach the whole viewable area, whose origin need not be 0, 0.
  for (const char* device : {"desktop", "android", "ipad"}) {
    const DeviceProfile* d = findDeviceProfile(device);
    ASSERT_TRUE(d);
    const ScreenMetrics m = ScreenMetrics::forPixels(d->pixelWidth, d->pixelHeight);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(device) + ": " + c.what);
      const AlertLayout l = layoutAlert(m, c.message, c.buttons);
      EXPECT_TRUE(inside(l.panel, {0, 0, 480, 320}));
      EXPECT_TRUE(
          inside({m.screenOriginX, m.screenOriginY, m.viewableWidth, m.viewableHeight}, l.backing))
          << "the backing covers the whole visible screen";
      EXPECT_TRUE(inside(l.title, l.panel));
      // With no message its rectangle must be empty, because the buttons are then placed against
      // the title instead.
      EXPECT_EQ(l.message.empty(), c.message.empty());
      if (!c.message.empty()) {
        EXPECT_TRUE(inside(l.message, l.panel));
        EXPECT_GE(l.message.y, l.title.y + l.title.h);
      }
      std::vector<std::string> labels;
      for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        const auto& b = l.buttons[i];
        labels.push_back(b.label);
        // Answers count from 1, so the button at index 0 answers 1 and the one at index 2 answers
        // 3.
        EXPECT_EQ(b.answer, static_cast<int>(i + 1));
        EXPECT_TRUE(inside(b.area, l.panel));
        // The lowest text above the buttons is the title when there is no message, otherwise the
        // message; no button may start higher than its bottom edge.
        EXPECT_GE(b.area.y,
                  (c.message.empty() ? l.title.y + l.title.h : l.message.y + l.message.h));
        // Strictly greater, so neighbouring buttons that merely touch would fail: a gap is
        // required between them.
        if (i > 0) {
          EXPECT_GT(b.area.x, l.buttons[i - 1].area.x + l.buttons[i - 1].area.w);
        }
      }
      EXPECT_EQ(labels, c.shown);
    }
  }
}

class DrawnAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine's own alerts, so that its frames keep them on top.
    auto alerts = std::make_unique<DrawnAlerts>(h_.engine->display());
    // The plain pointer is taken before the move, since the engine owns the alerts from the next
    // line on.
    alerts_ = alerts.get();
    h_.engine->setAlerts(std::move(alerts));
    // Text written as a plain box one point wide per letter, named after it.
    alerts_->setTextDrawer([this](const std::string& t) -> DisplayObjectPtr {
      // Records each text in the order it is asked for. The title of 39 letters becomes a box 39
      // by 10 before the alert fits it into its place.
      written_.push_back(t);
      auto r = h_.engine->display().newRect(nullptr, 0, 0, static_cast<double>(t.size()), 10);
      return r;
    });
    // Something under the alert that counts the taps it gets.
    under_ = h_.engine->display().newRect(nullptr, -40, -40, 560, 400);
    // The shape reaches from -40 to 520 across and -40 to 360 down, past the content on each side,
    // so a touch let through by the alert would be counted. Counting just the Ended phase makes
    // one tap count once.
    under_->onTouch = [this](const TouchEvent& e) {
      if (e.phase == TouchPhase::Ended) ++tapsUnder_;
      return true;
    };
  }

  // The message stays empty here, so the title and the labels are the only texts drawn.
  void show(std::vector<std::string> buttons = {"No, Thanks", "May be Later", "Rate This Game"}) {
    alerts_->show("Do you have a moment to rate this game?", "", std::move(buttons),
                  [this](int b) { answers_.push_back(b); });
  }
  Point middle(const Rect& r) const { return {r.x + r.w / 2, r.y + r.h / 2}; }
  // Needs an open alert, because the layout is dereferenced. Answer 2 reads index 1, and at()
  // throws for an answer without a button.
  Point buttonMiddle(int answer) const {
    return middle(alerts_->layout()->buttons.at(static_cast<std::size_t>(answer - 1)).area);
  }

  test::EngineHarness h_;
  // Not owned: it points into the engine and is dead once setAlerts puts another service in place.
  DrawnAlerts* alerts_ = nullptr;
  std::shared_ptr<RectShape> under_;
  // Grows over the whole test, across several alerts; nothing in the fixture clears it.
  std::vector<std::string> written_;
  std::vector<int> answers_;
  int tapsUnder_ = 0;
};

TEST_F(DrawnAlertsTest, TheQuestionAndEveryAnswerAreWrittenInThePanel) {
  show();
  ASSERT_TRUE(alerts_->isShowing());
  // One title and three labels make four texts; the empty message must not ask the drawer for a
  // fifth.
  EXPECT_EQ(written_, (std::vector<std::string>{"Do you have a moment to rate this game?",
                                                "No, Thanks", "May be Later", "Rate This Game"}));
  const AlertLayout& l = *alerts_->layout();
  const auto texts = h_.drive.findAll("alertText");
  ASSERT_EQ(texts.size(), 4u);
  // Front to back: the last button's label first, the title last.
  EXPECT_TRUE(inside(texts.back()->contentBounds(), l.title));
  // The list runs front to back, so the labels come in reverse: i = 0 looks at texts[2], i = 2 at
  // texts[0], and texts[3] is the title.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(inside(texts[2 - i]->contentBounds(), l.buttons[i].area)) << i;
  const Rect title = texts.back()->contentBounds();
  EXPECT_NEAR(title.x + title.w / 2, 240, 1e-6) << "the title stands in the middle";
  // The drawer's box is 10 high, so matching the title's line shows that the alert scales what the
  // drawer returns.
  EXPECT_NEAR(title.h, l.title.h, 1e-6) << "and as tall as its line allows";
  // The last child of the stage is the one in front.
  EXPECT_EQ(h_.engine->display().stage()->children().back()->name, "alert");
}

TEST_F(DrawnAlertsTest, ATapOnAButtonAnswersOnceAndNothingUnderTheAlertIsTouched) {
  struct Case {
    const char* what;
    int answer;
  };
  for (const Case& c : {Case{"first", 1}, Case{"middle", 2}, Case{"last", 3}}) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture and one alerts object, so the counts start again for each;
    // showing again also proves that an answered alert leaves room for the next.
    answers_.clear();
    tapsUnder_ = 0;
    show();
    h_.drive.tap(5, 5);                                 // on the backing
    h_.drive.tap(240, alerts_->layout()->title.y + 2);  // on the panel
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(tapsUnder_, 0);
    // Taken while the alert is open, as there is no layout to ask once the tap has closed it.
    const Point p = buttonMiddle(c.answer);
    h_.drive.tap(p.x, p.y);
    EXPECT_EQ(answers_, std::vector<int>{c.answer});
    EXPECT_FALSE(alerts_->isShowing());
    EXPECT_FALSE(h_.drive.find("alert"));
    // The same point again, now with no alert over it. A count of exactly 1 afterwards also shows
    // that the answering tap itself did not fall through to the shape below.
    h_.drive.tap(p.x, p.y);
    EXPECT_EQ(answers_, std::vector<int>{c.answer}) << "a closed alert answers nothing";
    EXPECT_EQ(tapsUnder_, 1) << "what lies under takes taps again";
  }
}

TEST_F(DrawnAlertsTest, AFingerThatLeavesTheButtonOrComesFromElsewhereAnswersNothing) {
  show();
  const Point one = buttonMiddle(1), two = buttonMiddle(2);
  // An answer needs the finger to go down and come up on the same button. The three drags break
  // this in turn: off the button, onto it from the backing, and from one button to another.
  h_.drive.drag({one, {5, 5}});
  h_.drive.drag({{5, 5}, two});
  h_.drive.drag({one, two});
  EXPECT_TRUE(answers_.empty());
  EXPECT_TRUE(alerts_->isShowing());
  // With three buttons the valid answers are 1 to 3; a refused press returns false and leaves the
  // alert open for the press that follows.
  EXPECT_FALSE(alerts_->press(4)) << "no such button";
  EXPECT_TRUE(alerts_->press(2));
  EXPECT_EQ(answers_, std::vector<int>{2});
}

TEST_F(DrawnAlertsTest, TheAlertStaysOverWhatComesUpAfterIt) {
  // An empty list gives the single OK button, whose answer is 1.
  show({});
  // The timer adds a full-size shape after the alert is up, which would cover it unless the
  // engine's frames bring the alert forward again. Three frames leave time for both.
  h_.engine->timers().performWithDelay(
      1, [this] { h_.engine->display().newRect(nullptr, 0, 0, 480, 320); });
  h_.drive.frames(3);
  EXPECT_EQ(h_.engine->display().stage()->children().back()->name, "alert");
  const Point ok = buttonMiddle(1);
  h_.drive.tap(ok.x, ok.y);
  EXPECT_EQ(answers_, std::vector<int>{1});
}

TEST_F(DrawnAlertsTest, AnAnswerMayAskTheNextQuestionAndASecondAlertWaitsForNone) {
  // The second question is asked from inside the first one's answer, so the first alert must
  // already count as closed when its callback runs; otherwise the new one would be dropped like
  // the call below.
  alerts_->show("first", "", {"Yes"}, [this](int) {
    alerts_->show("second", "a line\nand another", {"OK"},
                  [this](int b) { answers_.push_back(b); });
  });
  show();  // dropped: one alert at a time
  const Point yes = buttonMiddle(1);
  h_.drive.tap(yes.x, yes.y);
  // Had the dropped alert replaced the first, this tap would have answered it and left nothing
  // showing.
  ASSERT_TRUE(alerts_->isShowing());
  EXPECT_EQ(written_.back(), "OK");
  EXPECT_FALSE(alerts_->layout()->message.empty());
  const Point ok = buttonMiddle(1);
  h_.drive.tap(ok.x, ok.y);
  EXPECT_EQ(answers_, std::vector<int>{1});
}

TEST_F(DrawnAlertsTest, AnAlertOpenWhenItsOwnerGoesIsClosedWithNoAnswer) {
  show();
  // Replacing the service destroys the old one with its alert still open. From here alerts_ must
  // not be used, so the checks go through the display and the recorded answers.
  h_.engine->setAlerts(std::make_unique<RecordingAlerts>());
  EXPECT_TRUE(answers_.empty());
  EXPECT_FALSE(h_.drive.find("alert"));
  h_.drive.tap(240, 160);
  EXPECT_EQ(tapsUnder_, 1);
}

TEST_F(DrawnAlertsTest, TheBackingFollowsTheWindowWhenItChangesShape) {
  show();
  // Resizing is queued and takes effect in the next frame. At 1200 by 640 the window is 1.875
  // times as wide as high, against 1.5 for the 480 by 320 content, so more is visible than before.
  h_.engine->queueInput(ResizeInput{1200, 640});
  h_.drive.frames(1);
  const ScreenMetrics& m = h_.engine->metrics();
  const Rect seen{m.screenOriginX, m.screenOriginY, m.viewableWidth, m.viewableHeight};
  EXPECT_TRUE(inside(seen, alerts_->layout()->backing));
  // The layout and the drawn shape are checked apart, since a new layout alone would not move what
  // is on the stage.
  EXPECT_TRUE(inside(seen, h_.drive.find("alertBacking")->contentBounds()));
}

}  // namespace
}  // namespace vex

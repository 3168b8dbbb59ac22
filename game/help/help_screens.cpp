// The settings screen's help and credits buttons with the screens they open,
// and the more-levels-soon notice.
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/help/help.h"
#include "game/hud/anchor.h"
#include "game/hud/my_font.h"
#include "game/screens/controls.h"
#include "game/screens/screen_kit.h"
#include "game/services/app_services.h"

namespace vex::game {
namespace {

/// What closes a page, the credits or the notice: the overlay goes, then `after` runs.
std::function<void()> removeThen(std::weak_ptr<HelpOverlay> weak, std::function<void()> after) {
  // The overlay stores this closure in its own `close`, so it is held weakly here; a shared
  // pointer would make the overlay keep itself alive. The isRemoved test turns a second call into
  // a no-op, so `after` runs at most once, and only when the overlay has left the stage.
  return [weak = std::move(weak), after = std::move(after)] {
    auto h = weak.lock();
    if (!h || h->isRemoved()) return;
    h->removeSelf();
    if (after) after();
  };
}

}  // namespace

std::shared_ptr<Image> Help::settingsButton(const char* file, double x, double y, double xScale,
                                            double yScale, std::function<void()> action) {
  return newButton(engine_.display(), file, kSettingsButtonSize, x, y, xScale, yScale,
                   std::move(action));
}

void Help::leaveSettings(const std::weak_ptr<SettingsScreen>& screen,
                         const std::function<void()>& pauseFn) {
  // Closing the settings resumes the field (and brings the bulb back); the
  // page opened next pauses it again within the same touch.
  if (auto s = screen.lock(); s && s->closeSettings) s->closeSettings();
  // Runs even when the settings screen is already gone or has no close function, so the page about
  // to open still gets its pause.
  if (pauseFn) pauseFn();
}

std::shared_ptr<Image> Help::helpButton(double x, double y, double xScale, double yScale,
                                        std::weak_ptr<SettingsScreen> settingsScreenGroup,
                                        std::function<void()> pauseFn,
                                        std::function<void()> unpauseFn) {
  // The handler uses `this`, so Help has to outlive the button. The settings screen is captured
  // weakly because the button ends up inside that screen, and a strong capture would tie the two
  // into an ownership loop.
  return settingsButton("buttons_help_new.png", x, y, xScale, yScale,
                        [this, settingsScreenGroup, pauseFn, unpauseFn] {
                          leaveSettings(settingsScreenGroup, pauseFn);
                          openHelpPages(unpauseFn);
                          app_.analyticsLogEvent("HelpTouch");
                        });
}

std::shared_ptr<Image> Help::creditsButton(double x, double y, double xScale, double yScale,
                                           std::weak_ptr<SettingsScreen> settingsScreenGroup,
                                           std::function<void()> pauseFn,
                                           std::function<void()> unpauseFn) {
  return settingsButton("button_credits.png", x, y, xScale, yScale,
                        [this, settingsScreenGroup, pauseFn, unpauseFn] {
                          leaveSettings(settingsScreenGroup, pauseFn);
                          openCredits(unpauseFn);
                        });
}

// All pages are built up front with only the first visible, and paging removes the one on show, so
// the child count tells how many are left. One rectangle and five pages make six children; four
// taps bring that down to two, and the fifth tap closes.
void Help::openHelpPages(std::function<void()> unpauseFn) {
  auto holder = newOverlay(HelpOverlay::Kind::HelpPages, kDimAlpha);
  holder->name = "helpPages";
  bool first = true;
  for (const HelpPage& page : helpPages()) {
    auto text = placedText(page.text, page.centre);
    text->name = "helpPage";
    text->isVisible = first;
    holder->insert(text);
    first = false;
  }
  std::weak_ptr<HelpOverlay> weak = holder;
  holder->close = removeThen(weak, std::move(unpauseFn));
  holder->onTouch = onTouchEnded([weak] {
    auto h = weak.lock();
    if (!h || h->isRemoved()) return;
    // Item 1 is the dimming rectangle, item 2 the page on show.
    if (h->numChildren() <= 2) {
      h->close();
      return;
    }
    // Removing the page on show moves the next one down to index 2, so the same index means a
    // different page on the following line.
    h->child(2)->removeSelf();
    h->child(2)->isVisible = true;
  });
}

// Prints the credits line by line, because a single printText block starts each line at the same
// left edge. Every block is anchored at its own centre, so x = 0 lines them all up on one axis. An
// unreadable file leaves just the title.
std::shared_ptr<Group> Help::creditsText() {
  std::string text = "Vexwings";
  if (auto file = readFile(engine_.resourceDir() / kCreditsFile)) {
    text = *file;
  } else {
    logWarning(std::string("cannot read ") + kCreditsFile + ": the credits show the title only");
  }

  // One block per line, each centred; the line pitch is the font's own.
  Display& display = engine_.display();
  auto lines = display.newGroup();
  lines->name = "creditsText";
  double pitch = 0;
  {
    // Subtracting the one-line height from the two-line height cancels the glyph itself and leaves
    // the line distance: heights of 30 and 52 would give 22. Both samples exist only to be
    // measured.
    auto one = myFontCode_.printText("V");
    auto two = myFontCode_.printText("V\nV");
    pitch = two->contentHeight() - one->contentHeight();
    one->removeSelf();
    two->removeSelf();
  }
  std::istringstream in(text);
  std::string line;
  double y = 0;
  while (std::getline(in, line)) {
    // A file with "\r\n" line ends leaves the '\r' on each line; without this a blank line would
    // not count as empty below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) {
      auto block = myFontCode_.printText(line);
      block->x = 0;
      block->y = y;
      lines->insert(block);
    }
    // Blank lines advance too, which keeps the file's paragraph gaps.
    y += pitch;
  }
  // Has to follow the loop: the anchor is worked out from the lines present at this moment.
  anchorGroup(*lines, Anchor::Centre);
  lines->setScale(textScale());
  return lines;
}

void Help::openCredits(std::function<void()> unpauseFn) {
  auto holder = newOverlay(HelpOverlay::Kind::Credits, kDimAlpha);
  holder->name = "credits";
  auto text = creditsText();
  text->x = 240;
  text->y = 160;
  holder->insert(text);
  std::weak_ptr<HelpOverlay> weak = holder;
  holder->close = removeThen(weak, std::move(unpauseFn));
  holder->onTouch = onTouchEnded([weak] {
    if (auto h = weak.lock()) h->close();
  });
}

void Help::helpMoreLevelsSoon() {
  // Over the title screen: nothing to pause.
  auto holder = newOverlay(HelpOverlay::Kind::MoreLevelsSoon, kNoticeDimAlpha);
  holder->name = "moreLevelsSoon";
  holder->insert(placedText(kMoreLevelsSoonText, {240, 180}));
  std::weak_ptr<HelpOverlay> weak = holder;
  // rateMyApp is read when the notice closes, not when it opens, so it may be assigned in between.
  holder->close = removeThen(weak, [this] {
    if (rateMyApp) rateMyApp();
  });
  holder->onTouch = onTouchEnded([weak] {
    if (auto h = weak.lock()) h->close();
  });
}

}  // namespace vex::game

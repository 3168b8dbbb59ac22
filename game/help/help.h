#pragma once
// help: what teaches the game. A level may name a tip; when the level starts
// the tip opens at once over the paused field, or a light bulb is added that
// opens it on demand, depending on how often levels with that key have been
// started in this run. A tip reveals one text per tap and closes on the tap
// after its last. The settings screen's help button opens five pages of rules
// and its credits button the credits; after the last level of the Paid
// edition the more-levels-soon notice leads to the rate prompt. Every text is
// the game's bitmap font.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/display/shapes.h"
#include "game/help/tip_texts.h"

namespace vex::game {

class AppServices;
class Database;
class MyFont;
class Score;
class SettingsScreen;
class SoundModule;

/// An open overlay (tip, help pages, credits, notice): a holder above
/// everything whose first item is the dimming rectangle that takes every touch.
class HelpOverlay : public Group {
 public:
  enum class Kind { Tip, HelpPages, Credits, MoreLevelsSoon };
  static std::shared_ptr<HelpOverlay> create(Kind kind) {
    return std::shared_ptr<HelpOverlay>(new HelpOverlay(kind));
  }
  const Kind kind;
  /// A tip's next item to reveal (1-based; item 2, the first text, shows at once).
  int showTxt = 3;
  /// What closes it as the last tap does.
  std::function<void()> close;

 protected:
  explicit HelpOverlay(Kind k) : kind(k) {}
};

/// "tip", "helpPages", "credits" or "moreLevelsSoon", for the automation dump.
const char* helpOverlayName(HelpOverlay::Kind kind);

/// The light bulb that opens the level's tip on demand.
class TipsButton : public Image {
 public:
  static std::shared_ptr<TipsButton> create(std::shared_ptr<Texture> t, double w, double h) {
    auto b = std::shared_ptr<TipsButton>(new TipsButton(std::move(t)));
    b->setSize(w, h);
    return b;
  }
  /// Its touch handling, kept while the button is hidden.
  std::function<bool(const TouchEvent&)> tipsTouch;

 protected:
  using Image::Image;
};

class Help {
 public:
  static constexpr double kDimLeft = -40;
  static constexpr double kDimTop = -40;
  static constexpr double kDimWidth = 560;
  static constexpr double kDimHeight = 360;
  static constexpr double kDimAlpha = 0.4;
  static constexpr double kNoticeDimAlpha = 0.6;
  static constexpr double kIPadTextScale = 0.8;
  static constexpr double kTipsButtonSize = 64;
  static constexpr double kTipsButtonScale = 0.7;
  static constexpr double kTipsButtonZoomTime = 400;
  static constexpr double kSettingsButtonSize = 64;
  static constexpr const char* kTipsButtonName = "tips";
  static constexpr const char* kCreditsFile = "credits.txt";

  Help(Engine& engine, MyFont& myFontCode, AppServices& app, Database& database, Score& score,
       SoundModule& sound);

  /// What closing the more-levels-soon notice brings up (the rate prompt).
  std::function<void()> rateMyApp;

  // --- level tips ---------------------------------------------------------------
  /// Offers the level's tip: counts the showing of `help` and, by the key's
  /// table, opens its overlay now, adds the tips button to `hudGroup`, or does
  /// nothing. Nothing at all for no key or a key without a tip.
  void showHelp(const std::optional<std::string>& help, const std::shared_ptr<Group>& hudGroup,
                const std::shared_ptr<Group>& pauseButtonGroup, std::function<void()> pauseFn,
                std::function<void()> unpauseFn);
  /// Detaches and removes the first item named "tips" in `group`.
  void removeTipsButton(const std::shared_ptr<Group>& group);
  /// The tips button stops taking touches and all but vanishes (alpha 0.01).
  void hideTipsButton(const std::shared_ptr<Group>& group);
  /// It takes touches again at alpha 1.
  void unhideTipsButton(const std::shared_ptr<Group>& group);

  /// How long the most recently closed tip overlay stayed open (ms).
  double helpPauseTimeMsec() const { return helpPauseTimeMsec_; }
  /// A new level starts counting from 0.
  void resetHelpPauseTime() { helpPauseTimeMsec_ = 0; }
  /// How often showHelp was called with `key` in this run.
  int showCount(std::string_view key) const;

  // --- the settings screen's buttons and the notice ------------------------------
  /// The help button at (x, y): closes the settings screen, pauses the field
  /// again and opens the five pages. Put on top of the stage; the caller puts
  /// it into the settings screen.
  std::shared_ptr<Image> helpButton(double x, double y, double xScale, double yScale,
                                    std::weak_ptr<SettingsScreen> settingsScreenGroup,
                                    std::function<void()> pauseFn, std::function<void()> unpauseFn);
  /// The credits button likewise, opening the credits.
  std::shared_ptr<Image> creditsButton(double x, double y, double xScale, double yScale,
                                       std::weak_ptr<SettingsScreen> settingsScreenGroup,
                                       std::function<void()> pauseFn,
                                       std::function<void()> unpauseFn);
  /// The notice after the last level; closing it brings up the rate prompt.
  void helpMoreLevelsSoon();

  /// The overlay on show (the newest one), or nullptr.
  std::shared_ptr<HelpOverlay> openOverlay() const;
  /// Closes the overlay on show as its last tap would (the desktop's Esc).
  /// False when none is open.
  bool closeOpenOverlay();

  /// The credits as the screen shows them: the credits file's text, each
  /// line centred.
  std::shared_ptr<Group> creditsText();

 private:
  struct OpenTip {
    const Tip* tip = nullptr;
    bool firstShowing = false;
    std::vector<std::weak_ptr<DisplayObject>> hidden;
  };

  /// Where a tip opens and how it pauses and resumes the field.
  struct TipPlace {
    std::weak_ptr<Group> hudGroup;
    std::weak_ptr<Group> pauseButtonGroup;
    std::function<void()> pauseFn;
    std::function<void()> unpauseFn;
  };

  void addTipsButton(const Tip& tip, const TipPlace& place);
  void openTip(const Tip& tip, const TipPlace& place);
  void closeTip(const std::shared_ptr<HelpOverlay>& holder, const OpenTip& open,
                const TipPlace& place);
  void buildTipTexts(const Tip& tip, const std::shared_ptr<HelpOverlay>& holder);
  void openHelpPages(std::function<void()> unpauseFn);
  void openCredits(std::function<void()> unpauseFn);

  /// A new overlay on top of the stage with its dimming rectangle.
  std::shared_ptr<HelpOverlay> newOverlay(HelpOverlay::Kind kind, double dimAlpha);
  /// A text block of this module: scaled (tablet factor included) and centred at `centre`.
  std::shared_ptr<Group> placedText(std::string_view text, Point centre, double scale = 1);
  /// Removes the settings screen (as its close does) and pauses the field again.
  void leaveSettings(const std::weak_ptr<SettingsScreen>& screen,
                     const std::function<void()>& pauseFn);
  std::shared_ptr<Image> settingsButton(const char* file, double x, double y, double xScale,
                                        double yScale, std::function<void()> action);
  double textScale() const;

  Engine& engine_;
  MyFont& myFontCode_;
  AppServices& app_;
  Database& database_;
  Score& score_;
  SoundModule& sound_;

  double helpPauseTimeMsec_ = 0;
  double tipStartTime_ = 0;
  std::map<std::string, int, std::less<>> showCounts_;
  bool musicPausedByTip_ = false;
  std::vector<std::weak_ptr<HelpOverlay>> overlays_;
};

}  // namespace vex::game

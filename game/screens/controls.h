#pragma once
// The buttons that move the player between levels and screens (replay,
// levels, next level, the speaker switch, the title screen's play button),
// the pause button of every level and the settings screen it opens over the
// paused level. Each button builder makes its picture, places it and handles
// its own touch; the same builders serve the settings screen, the game-over
// screen and the title screen. Every button acts when a touch ends on it and
// takes every touch, so nothing beneath it reacts.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"

namespace vex {
class Engine;
}

namespace vex::game {

class AppServices;
class Database;
class LevelRun;
class LevelSelect;
class Pause;
class Platform;
class Score;
class SoundModule;

/// The pause button in the top-left corner of every level.
class PauseButton : public Image {
 public:
  static std::shared_ptr<PauseButton> create(std::shared_ptr<Texture> t, double w, double h) {
    auto b = std::shared_ptr<PauseButton>(new PauseButton(std::move(t)));
    b->setSize(w, h);
    return b;
  }
  /// True while the settings screen is open.
  bool settingsOpened = false;

 protected:
  using Image::Image;
};

/// The settings screen, over the paused level.
class SettingsScreen : public Group {
 public:
  static std::shared_ptr<SettingsScreen> create() {
    return std::shared_ptr<SettingsScreen>(new SettingsScreen());
  }
  std::function<void()> openSettings;
  std::function<void()> closeSettings;

 protected:
  SettingsScreen() = default;
};

/// What the controls call outside themselves. Each may be empty.
struct ControlsHooks {
  /// The static title screen (next level after the last one).
  std::function<void()> showStaticSplashScreen;
  /// The tips button of the level: hidden while the settings screen is open.
  std::function<void()> hideTipsButton;
  std::function<void()> unhideTipsButton;
  /// After the last level: the full-version offer (Lite) or the notice that
  /// more levels are coming (Paid).
  std::function<void()> showUpsellAlert;
  std::function<void()> helpMoreLevelsSoon;
  /// The global more-games and rate-us buttons.
  std::function<void(const std::string& tag, double delayMs)> showGlobalMoreGames;
  std::function<void(const std::string& tag, double delayMs)> showGlobalRateUs;
  std::function<void()> hideGlobalMoreGames;
  std::function<void()> hideGlobalRateUs;
  /// The help and credits buttons of the settings screen, put into the screen.
  std::function<void(const std::shared_ptr<SettingsScreen>& screen, double x, double y,
                     double scale)>
      helpButton;
  std::function<void(const std::shared_ptr<SettingsScreen>& screen, double x, double y,
                     double scale)>
      creditsButton;
};

class Controls {
 public:
  static constexpr double kButtonSize = 64;
  static constexpr double kPauseButtonScale = 0.78;
  static constexpr double kPulse = 0.1;
  static constexpr double kPulseTime = 10;
  static constexpr double kOpenTime = 150;
  static constexpr double kCloseTime = 200;

  /// Holds every collaborator for its whole life; builds nothing yet.
  /// `pause` is what the settings screen's opening and closing pause and
  /// resume, and what the title's play button pauses before its teardown.
  Controls(Engine& engine, Database& database, AppServices& app, SoundModule& sound, Score& score,
           Platform& platform, LevelRun& run, LevelSelect& levelSelect, Pause& pause);

  ControlsHooks hooks;

  // --- builders: x and y are the button's centre; on top of the stage ------
  std::shared_ptr<Image> replayButton(double x, double y, double xScale = 1, double yScale = 1);
  std::shared_ptr<Image> levelsButton(double x, double y, double xScale = 1, double yScale = 1);
  std::shared_ptr<Image> nextLevelButton(double x, double y, double xScale = 1, double yScale = 1);
  /// A holder with the "on" and "off" pictures; the one for the music-off flag shows.
  std::shared_ptr<Group> speakerButton(double x, double y, double xScale = 1, double yScale = 1);
  /// Made invisible (alpha 0); the title screen makes it visible.
  std::shared_ptr<Image> playButton(double x, double y, double xScale = 1, double yScale = 1);

  /// The pause button in its layer; opening the settings pauses the field and
  /// closing them resumes it. Called at the start of every level.
  std::shared_ptr<PauseButton> attachPauseButton(const std::shared_ptr<Group>& pauseButtonGroup);
  /// The pause button stops taking touches (the game-over screen is up).
  void disablePauseButton();
  /// What a touch ending on the pause button does (Esc on the desktop too):
  /// closes the settings screen when it is open, else opens it. Nothing when
  /// the level has no pause button or it was disabled.
  void settingsTouch();

  /// The settings screen over the paused field, and its closing (the field
  /// resumes at once while the screen fades out).
  void openSettings();
  void closeSettings();
  bool settingsOpened() const;

  /// Plays the current level again (the caller has torn the field down).
  void replayLevel();
  /// Next level: the following level of the group, the groups screen when it
  /// lies in another group, the title screen after the last level; the same
  /// level again when it was not cleared.
  void playNextLevel();

 private:
  std::shared_ptr<Image> button(const char* file, double x, double y, double xScale, double yScale,
                                std::function<void()> action);
  void pulsePauseButton();

  Engine& engine_;
  Database& database_;
  AppServices& app_;
  SoundModule& sound_;
  Score& score_;
  Platform& platform_;
  LevelRun& run_;
  LevelSelect& levelSelect_;
  Pause& pause_;
  std::weak_ptr<PauseButton> pauseButton_;
  bool pauseButtonEnabled_ = false;
};

}  // namespace vex::game

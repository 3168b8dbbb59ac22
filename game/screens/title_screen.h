#pragma once
// The title screen: the title picture and the play button (and, on Android,
// the rate-us and more-games buttons) over the title background. It is built
// as an empty play field, the layers of a level with nothing moving in them,
// so that removeAllObjects tears it down exactly like a level.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace vex {
class Engine;
}

namespace vex::game {

class Controls;
class LevelRun;
class Platform;

struct TitleScreenHooks {
  /// The Android rate-us and more-games buttons, tagged "fromSplashScreen",
  /// centred at (x, y) in the title's layer.
  std::function<void(const std::shared_ptr<Group>& layer, double x, double y,
                     const std::string& tag)>
      rateUsButton;
  std::function<void(const std::shared_ptr<Group>& layer, double x, double y,
                     const std::string& tag)>
      moreGamesButton;
  /// Hides the global more-games and rate-us buttons: the title has none, by
  /// whatever way it is reached.
  std::function<void()> hideGlobalButtons;
};

class TitleScreen {
 public:
  /// The title's layers, bottom to top: a level's, with splashScreenGroup
  /// between the military and the killer birds and the HUD near the top.
  static const std::array<const char*, 23> kLayerOrder;

  /// Holds every collaborator for its whole life.
  TitleScreen(Engine& engine, Platform& platform, LevelRun& run, Controls& controls);

  TitleScreenHooks hooks;

  /// Draws the title screen, which stays until the next teardown. The caller
  /// has torn down what was on screen.
  void showStaticSplashScreen();
  /// Asks whether to quit; "Quit" ends the game as the window's close button
  /// does. What the back key does on this screen.
  void askToQuit();

  static constexpr const char* kQuitTitle = "Quit Vexwings?";

 private:
  Engine& engine_;
  Platform& platform_;
  LevelRun& run_;
  Controls& controls_;
};

}  // namespace vex::game

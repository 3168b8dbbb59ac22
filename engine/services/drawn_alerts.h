#pragma once
// Alerts drawn by the engine itself, in the scene: a dimmed backing over the
// whole screen, a panel with the title and the message, and one button per
// answer. Nothing blocks: the frame loop runs on while the alert shows, a tap
// on a button answers it, and an alert still open when the game ends simply
// goes with it, unanswered. The same class serves the window and the browser.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/services.h"

namespace vex {

class Display;
class Group;
struct ScreenMetrics;

/// Where an alert's parts sit, in content points. Buttons are kept as a list
/// of rectangles, so that a keyboard or gamepad can walk them as a finger taps them.
struct AlertLayout {
  struct Button {
    Rect area;
    std::string label;
    int answer = 0;  ///< the 1-based index handed to the alert's callback
  };
  Rect backing;  ///< the dimmed area: the whole visible screen and more
  Rect panel;
  Rect title;
  Rect message;  ///< empty when the alert has no message
  std::vector<Button> buttons;
};

/// The layout of an alert on a screen of `metrics`: the panel centred in the
/// 480 x 320 content, its buttons side by side at its foot (an alert with no
/// buttons gets one "OK"; at most three are kept, as desktop alerts allow).
AlertLayout layoutAlert(const ScreenMetrics& metrics, const std::string& message,
                        const std::vector<std::string>& buttons);

class DrawnAlerts : public Alerts {
 public:
  /// `display` must outlive the alerts.
  explicit DrawnAlerts(Display& display) : display_(display) {}
  ~DrawnAlerts() override;

  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> onClick) override;
  bool isShowing() const override { return static_cast<bool>(drawn_); }
  void frameDone() override;
  void setTextDrawer(TextDrawer drawer) override { drawText_ = std::move(drawer); }

  /// The open alert's layout; nullptr when none shows.
  const AlertLayout* layout() const { return drawn_ ? &layout_ : nullptr; }
  /// Answers the open alert as a tap on the button with that answer would;
  /// false when no alert shows or it has no such button.
  bool press(int answer);
  /// Takes the open alert away without an answer.
  void close();

 private:
  void draw(const std::string& title, const std::string& message);
  void drawText(const std::string& text, const Rect& box);
  void raise();

  Display& display_;
  TextDrawer drawText_;
  AlertLayout layout_;
  std::shared_ptr<Group> drawn_;
  std::function<void(int)> onClick_;
  int pressed_ = 0;  ///< the answer under a finger that went down on a button
};

std::unique_ptr<Alerts> makeDrawnAlerts(Display& display);

}  // namespace vex

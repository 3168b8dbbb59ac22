#pragma once
// Recording alerts and web popups: they show nothing and remember what was
// asked, so tests (and headless runs) can answer them.
#include <string>
#include <vector>

#include "engine/services/services.h"

namespace vex {

class RecordingAlerts : public Alerts {
 public:
  struct Shown {
    std::string title, message;
    std::vector<std::string> buttons;
  };
  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> onClick) override;
  bool isShowing() const override { return static_cast<bool>(pending_); }
  /// Answers the alert on screen with a 1-based button index (0: dismissed).
  /// Runs the callback at once, as a click between two frames would.
  bool click(int button);
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  std::vector<Shown> shown_;
  std::function<void(int)> pending_;
};

class RecordingWebPopup : public WebPopup {
 public:
  void show(const std::string& localPage, const Rect& area, UrlListener listener) override;
  void hide() override;
  bool isShowing() const override { return showing_; }
  /// Simulates the page asking to load `url`; returns the listener's answer.
  bool navigate(const std::string& url);
  const std::string& page() const { return page_; }
  const Rect& area() const { return area_; }
  int showCount() const { return shows_; }

 private:
  bool showing_ = false;
  std::string page_;
  Rect area_;
  UrlListener listener_;
  int shows_ = 0;
};

}  // namespace vex

// Alerts as native message boxes, answered on a helper thread.
#include <SDL.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/backend/sdl/desktop_services.h"
#include "engine/core/log.h"

namespace vex {
namespace {

// One alert at a time. The helper thread writes only the atomic result_, where -1 means still
// open; showing_ and onClick_ are left to the thread that calls show and poll.
class DesktopAlerts final : public Alerts {
 public:
  ~DesktopAlerts() override {
    // The box is modal to nothing; wait for the player to close it.
    if (worker_.joinable()) worker_.join();
  }

  void show(const std::string& title, const std::string& message,
            const std::vector<std::string>& buttons, std::function<void(int)> onClick) override {
    if (showing_) {
      logWarning("an alert is already showing; '" + title + "' is dropped");
      return;
    }
    // Assigning to a thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();
    showing_ = true;
    onClick_ = std::move(onClick);
    result_ = -1;
    // The texts are captured by value: the box points into them long after show has returned.
    worker_ = std::thread([this, title, message, buttons] {
      std::vector<SDL_MessageBoxButtonData> data;
      // Buttons are numbered from 1 and those after the third are dropped.
      for (size_t i = 0; i < buttons.size() && i < 3; ++i)
        data.push_back({0, static_cast<int>(i + 1), buttons[i].c_str()});
      if (data.empty()) data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"});
      SDL_MessageBoxData box{
          SDL_MESSAGEBOX_INFORMATION,    nullptr,     title.c_str(), message.c_str(),
          static_cast<int>(data.size()), data.data(), nullptr};
      int clicked = 0;
      if (SDL_ShowMessageBox(&box, &clicked) != 0) clicked = 0;
      // SDL gives -1 for a box closed without a button; it becomes 0, or poll would wait forever.
      result_ = clicked < 0 ? 0 : clicked;
    });
  }

  bool isShowing() const override { return showing_; }

  void poll() override {
    int r = result_.load();
    if (!showing_ || r < 0) return;
    if (worker_.joinable()) worker_.join();
    showing_ = false;
    // The state is cleared before the call, so the callback may show another alert.
    auto fn = std::move(onClick_);
    onClick_ = nullptr;
    if (fn) fn(r);
  }

 private:
  std::thread worker_;
  std::atomic<int> result_{-1};
  bool showing_ = false;
  std::function<void(int)> onClick_;
};

}  // namespace

std::unique_ptr<Alerts> makeDesktopAlerts() { return std::make_unique<DesktopAlerts>(); }

}  // namespace vex

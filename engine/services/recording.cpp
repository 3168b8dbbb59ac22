/*
 * Stores the callback given to show(), so that click() or navigate() can later play the user's or
 * the page's part.
 */
#include "engine/services/recording.h"

namespace vex {

void RecordingAlerts::show(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons,
                           std::function<void(int)> onClick) {
  shown_.push_back({title, message, buttons});
  pending_ = std::move(onClick);
}

bool RecordingAlerts::click(int button) {
  if (!pending_) return false;
  // The callback leaves pending_ before it runs, so it may show another alert and that one stays
  // pending.
  auto fn = std::move(pending_);
  pending_ = nullptr;
  if (fn) fn(button);
  return true;
}

void RecordingWebPopup::show(const std::string& localPage, const Rect& area, UrlListener listener) {
  showing_ = true;
  page_ = localPage;
  area_ = area;
  listener_ = std::move(listener);
  ++shows_;
  // The page's own load is asked about too.
  if (listener_ && !listener_(localPage)) showing_ = false;
}

void RecordingWebPopup::hide() {
  showing_ = false;
  listener_ = nullptr;
}

bool RecordingWebPopup::navigate(const std::string& url) {
  if (!showing_ || !listener_) return false;
  // Calling a copy lets the listener call hide() without destroying the function that is running.
  auto l = listener_;
  return l(url);
}

}  // namespace vex

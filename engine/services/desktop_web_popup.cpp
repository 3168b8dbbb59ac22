// The desktop's stand-in for a web popup: a clickable strip over the stage.
#include "engine/services/desktop_web_popup.h"

#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/io/files.h"
#include "engine/services/html_links.h"

namespace vex {
namespace {

// Shows a page as a plain strip rather than rendering it: only its first link is used. The
// listener is asked twice, about the page before it is read and about the link when the strip is
// clicked.
class DesktopWebPopup final : public WebPopup {
 public:
  DesktopWebPopup(Display& d, UrlOpener& u, std::string res)
      : display_(d), urls_(u), res_(std::move(res)) {}
  // The strip's touch handler captures this, so the strip must leave the stage before the popup
  // dies.
  ~DesktopWebPopup() override { hide(); }

  void show(const std::string& page, const Rect& area, UrlListener listener) override {
    // The earlier strip goes even when the new page is then refused or unreadable.
    hide();
    listener_ = std::move(listener);
    if (listener_ && !listener_(page)) return;  // the page's own load was refused
    auto html = readFile(std::filesystem::path(res_) / page);
    if (!html) {
      logWarning("web popup: cannot read " + page);
      return;
    }
    link_ = firstHref(*html);
    strip_ = display_.newRoundedRect(nullptr, area.x, area.y, area.w, area.h, 6);
    strip_->setFillColor(0.12, 0.16, 0.3, 0.92);
    strip_->name = "webPopup";
    strip_->onTouch = [this](const TouchEvent& e) {
      if (e.phase == TouchPhase::Ended && !link_.empty()) {
        // The copy keeps the callable alive if it calls show(), which replaces listener_.
        auto l = listener_;
        if (!l || l(link_)) urls_.open(link_);
      }
      return true;
    };
  }

  void hide() override {
    if (strip_) strip_->removeSelf();
    strip_.reset();
  }

  // The strip can also be removed from outside, leaving strip_ set but no longer showing.
  bool isShowing() const override { return strip_ && !strip_->isRemoved(); }

 private:
  Display& display_;
  UrlOpener& urls_;
  std::string res_;
  UrlListener listener_;
  std::string link_;
  std::shared_ptr<RectShape> strip_;
};

}  // namespace

std::unique_ptr<WebPopup> makeDesktopWebPopup(Display& display, UrlOpener& urls,
                                              std::string resourceDir) {
  return std::make_unique<DesktopWebPopup>(display, urls, std::move(resourceDir));
}

}  // namespace vex

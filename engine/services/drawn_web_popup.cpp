#include "engine/services/drawn_web_popup.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/core/timers.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/io/files.h"
#include "engine/services/html_page.h"

namespace vex {
namespace {

constexpr double kPopupPadding = 8;
constexpr double kPopupGap = 8;
constexpr double kPopupFrame = 2;
constexpr double kPopupCorner = 8;
/// Text is written this tall, as a share of the popup's height.
constexpr double kTextShare = 0.36;

constexpr PageColour kDefaultBackground{255, 255, 255};
constexpr PageColour kDefaultFrame{40, 40, 48};

void fill(RectShape& r, PageColour c) { r.setFillColor(c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Moves `o`, a member of a strip placed at `origin` without scale or turn, so
// that its bounds' left edge is at `left` and their middle at `middleY` of the
// strip; returns its width.
double placeLeftMiddle(DisplayObject& o, Point origin, double left, double middleY) {
  // Measures the real bounds and moves by the difference, so the object's own anchor or origin
  // does not matter.
  const Rect b = o.contentBounds();
  o.translate(origin.x + left - b.x, origin.y + middleY - (b.y + b.h / 2));
  return b.w;
}

class DrawnWebPopup final : public WebPopup {
 public:
  DrawnWebPopup(Display& d, UrlOpener& u, FrameListeners& f, BackgroundWork& w, std::string res)
      : display_(d), urls_(u), frames_(f), work_(w), res_(std::move(res)) {}
  ~DrawnWebPopup() override { hide(); }

  void show(const std::string& page, const Rect& area, UrlListener listener) override {
    hide();
    listener_ = std::move(listener);
    area_ = area;
    // Local links are asked about in tapped() instead, so load() itself never asks.
    if (listener_ && !listener_(page)) return;  // the page's own load was refused
    load(page);
  }

  void hide() override {
    loading_.reset();  // a page still being read is not drawn
    if (strip_) strip_->removeSelf();
    strip_.reset();
    links_.clear();
    if (onTop_) frames_.remove(onTop_);
    onTop_ = 0;
  }

  /// Also while its page is being read.
  bool isShowing() const override { return loading_ || (strip_ && !strip_->isRemoved()); }

  // Takes effect with the next page drawn; a strip already showing is not redrawn.
  void setTextDrawer(TextDrawer drawer) override { drawText_ = std::move(drawer); }

 private:
  struct Link {
    Rect area;  ///< in the strip's coordinates
    std::string href;
  };

  // The page is read and parsed away from the frame; it is drawn in step 1 of
  // a later frame, unless the popup was hidden or given another page meanwhile.
  void load(const std::string& page) {
    hide();
    auto token = std::make_shared<int>(0);
    loading_ = token;
    std::weak_ptr<int> current = token;
    const std::filesystem::path file = std::filesystem::path(res_) / page;
    work_.run([this, file, page, current]() -> BackgroundWork::Finish {
      // On the worker: nothing here touches the popup.
      const SmallFile read = readSmallFile(file, kMaxPageBytes + 1);
      std::string problem;
      HtmlPage parsed;
      if (read.status != SmallFileStatus::Read) {
        problem = "cannot read " + page;
      } else if (read.text.size() > kMaxPageBytes) {
        problem = "cannot show " + page + ": too large for a page";
      } else {
        parsed = parseHtmlPage(read.text);
      }
      return [this, current, problem, parsed = std::move(parsed)] {
        if (current.expired()) return;
        loading_.reset();
        if (!problem.empty()) {
          logWarning("web popup: " + problem);
          return;
        }
        draw(parsed);
      };
    });
  }

  void draw(const HtmlPage& page) {
    strip_ = display_.newGroup();
    strip_->name = "webPopup";
    strip_->x = area_.x;
    strip_->y = area_.y;
    auto frame = display_.newRoundedRect(strip_, 0, 0, area_.w, area_.h, kPopupCorner);
    fill(*frame, page.textColour.value_or(kDefaultFrame));
    frame->name = "webPopupFrame";
    auto inside =
        display_.newRoundedRect(strip_, kPopupFrame, kPopupFrame, area_.w - 2 * kPopupFrame,
                                area_.h - 2 * kPopupFrame, kPopupCorner - kPopupFrame);
    fill(*inside, page.background.value_or(kDefaultBackground));

    // The page's items in one line, shrunk together when they do not fit.
    std::vector<std::pair<DisplayObjectPtr, const PageItem*>> drawn;
    for (const PageItem& item : page.items) {
      if (auto o = drawItem(item)) drawn.emplace_back(std::move(o), &item);
    }
    double total = 0;
    for (const auto& [o, item] : drawn) total += o->contentWidth();
    total += kPopupGap * static_cast<double>(std::max<std::size_t>(drawn.size(), 1) - 1);
    const double room = area_.w - 2 * kPopupPadding;
    const double shrink = total > room ? room / total : 1;
    double pen = kPopupPadding;
    for (const auto& [o, item] : drawn) {
      o->xScale *= shrink;
      o->yScale *= shrink;
      const double w = placeLeftMiddle(*o, {area_.x, area_.y}, pen, area_.h / 2);
      if (!item->href.empty()) links_.push_back({{pen, 0, w, area_.h}, item->href});
      pen += w + kPopupGap * shrink;
    }
    // A page that is one link all over is that link wherever it is tapped.
    const bool oneLink = !drawn.empty() && std::all_of(drawn.begin(), drawn.end(), [&](auto& d) {
      return !d.second->href.empty() && d.second->href == drawn.front().second->href;
    });
    if (oneLink) links_ = {{{0, 0, area_.w, area_.h}, drawn.front().second->href}};

    frame->onTouch = [this](const TouchEvent& e) {
      if (e.phase == TouchPhase::Ended) tapped(e.x - area_.x, e.y - area_.y);
      return true;
    };
    inside->onTouch = frame->onTouch;
    onTop_ = frames_.add([this](double) {
      const auto& stage = display_.stage();
      if (strip_ && stage->children().back() != strip_) stage->insert(strip_);
    });
  }

  DisplayObjectPtr drawItem(const PageItem& item) {
    const double textHeight = area_.h * kTextShare;
    if (item.kind == PageItem::Kind::Picture) {
      auto picture = display_.loadPicture(item.src);
      if (!picture) return nullptr;
      double w = item.width > 0 ? item.width : picture->pixelWidth;
      double h = item.height > 0 ? item.height : picture->pixelHeight;
      const double most = area_.h - 2 * (kPopupFrame + 2);
      if (h > most) {
        w *= most / h;
        h = most;
      }
      auto image = display_.newImageRect(strip_, item.src, w, h);
      image->name = "webPopupPicture";
      return image;
    }
    if (!drawText_) {
      if (!warnedNoText_)
        logWarning("web popup: no way to write text yet; the page's text is left out");
      warnedNoText_ = true;
      return nullptr;
    }
    auto text = drawText_(item.text);
    if (!text) return nullptr;
    strip_->insert(text);
    text->x = text->y = 0;
    text->setScale(1);
    const double h = text->contentHeight();
    if (h > 0) text->setScale(textHeight / h);
    text->name = "webPopupText";
    return text;
  }

  void tapped(double x, double y) {
    // The first area containing the point decides; a refusal ends the search too.
    for (const Link& link : links_) {
      if (x < link.area.x || x > link.area.x + link.area.w || y < link.area.y ||
          y > link.area.y + link.area.h)
        continue;
      const std::string href = link.href;  // loading a page clears links_
      // A copy, because the listener may call show() and replace listener_ while running.
      auto ask = listener_;
      if (ask && !ask(href)) return;
      if (isWebUrl(href)) {
        urls_.open(href);
      } else {
        load(href);
      }
      return;
    }
  }

  Display& display_;
  UrlOpener& urls_;
  FrameListeners& frames_;
  BackgroundWork& work_;
  std::shared_ptr<int> loading_;  ///< while a page is read: the drawing it will do
  // Zero means no frame listener is registered.
  FrameListeners::Id onTop_ = 0;
  std::string res_;
  UrlListener listener_;
  TextDrawer drawText_;
  Rect area_;
  std::shared_ptr<Group> strip_;
  std::vector<Link> links_;
  bool warnedNoText_ = false;
};

}  // namespace

std::unique_ptr<WebPopup> makeDrawnWebPopup(Display& display, UrlOpener& urls,
                                            FrameListeners& frames, BackgroundWork& work,
                                            std::string resourceDir) {
  return std::make_unique<DrawnWebPopup>(display, urls, frames, work, std::move(resourceDir));
}

}  // namespace vex

#pragma once
// Outside services behind small interfaces, each with a desktop implementation
// (those on SDL live in the SDL backend) and a recording one for tests and
// headless runs.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/affine.h"

namespace vex {

class DisplayObject;

/// What the game may ask about the device it runs on.
struct DeviceProfile {
  std::string id;            ///< "desktop", "android", "iphone", "ipad"
  std::string platformName;  ///< "Android", "iPhone OS", or the desktop's own ("Linux")
  std::string model;         ///< "iPad", "iPhone", "Nexus One", "PC"
  int pixelWidth = 480;      ///< landscape screen size in device pixels
  int pixelHeight = 320;
};

/// The known profiles: "desktop", "android", "iphone", "ipad". nullptr for others.
/// The profiles are static: the pointer stays valid for the whole run.
const DeviceProfile* findDeviceProfile(const std::string& id);
/// Every known profile id, "desktop" first.
std::vector<std::string> deviceProfileIds();

/// How a drawn service writes text: the game hands in its own lettering. The
/// object comes back unparented (or on the stage) for the service to place.
using TextDrawer = std::function<std::shared_ptr<DisplayObject>(const std::string& text)>;

/// A modal question with up to three buttons. The frame loop keeps running;
/// the callback gets the 1-based index of the button clicked (0 if dismissed).
/// An alert still open when its owner goes is closed with no answer.
class Alerts {
 public:
  virtual ~Alerts() = default;
  virtual void show(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons, std::function<void(int)> onClick) = 0;
  virtual bool isShowing() const = 0;
  /// Hands a click that came in since the last call to its callback; the
  /// engine calls it at the start of every frame. Alerts answered on the spot
  /// have nothing to hand over.
  virtual void poll() {}
  /// The engine calls it at the end of every frame, before drawing: an alert
  /// drawn in the scene goes back over whatever the frame put on the stage.
  virtual void frameDone() {}
  /// How an alert drawn in the scene writes its title, message and buttons.
  virtual void setTextDrawer(TextDrawer) {}
};

/// Opens an address in the browser or store app. Only http and https are opened.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Returns false (and opens nothing) for other schemes or when the system fails.
  virtual bool open(const std::string& url) = 0;
};
/// True for an absolute http:// or https:// address (scheme in any case) with a
/// host, and no spaces or control characters anywhere.
bool isWebUrl(const std::string& url);

/// Opens nothing; remembers what it was asked to open.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
  /// Web addresses that were opened, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  /// Everything asked for, web or not, in order.
  const std::vector<std::string>& requested() const { return requested_; }
  /// Makes later opens fail as if the system could not open them.
  void setSystemFails(bool fails) { systemFails_ = fails; }

 private:
  std::vector<std::string> opened_;
  std::vector<std::string> requested_;
  bool systemFails_ = false;
};
std::unique_ptr<RecordingUrlOpener> makeRecordingUrlOpener();

/// A local page shown in a rectangle. Before it loads any address (the page's
/// own included), the listener is asked; returning false stops that load.
class WebPopup {
 public:
  virtual ~WebPopup() = default;
  using UrlListener = std::function<bool(const std::string& url)>;
  virtual void show(const std::string& localPage, const Rect& area, UrlListener listener) = 0;
  virtual void hide() = 0;
  virtual bool isShowing() const = 0;
  /// How the popup writes a page's text. A popup that draws nothing keeps no drawer.
  virtual void setTextDrawer(TextDrawer) {}
};

/// Banner ads from an ad network.
class BannerAds {
 public:
  virtual ~BannerAds() = default;
  using ErrorListener = std::function<void(const std::string& error)>;
  /// Sets the network up; the listener (may be empty) is kept and told of every
  /// error from then on. An empty network or application id leaves it unusable.
  virtual void init(const std::string& network, const std::string& appId,
                    ErrorListener onError) = 0;
  /// Shows a banner at content (x, y), refreshed every `intervalSeconds`. Without a
  /// successful init() nothing shows and the error listener (if any) is told why.
  virtual void show(const std::string& adType, double x, double y, double intervalSeconds) = 0;
  virtual void hide() = 0;
  virtual bool isShowing() const = 0;
};

/// Records what the game asks of the ad network. The desktop one is the same
/// with debug log lines, since no ad network serves the Linux desktop.
class RecordingBannerAds : public BannerAds {
 public:
  struct Shown {
    std::string adType;
    double x = 0;
    double y = 0;
    double intervalSeconds = 0;
  };

  explicit RecordingBannerAds(bool logToDebug = false) : logToDebug_(logToDebug) {}

  void init(const std::string& network, const std::string& appId, ErrorListener onError) override;
  void show(const std::string& adType, double x, double y, double intervalSeconds) override;
  void hide() override;
  bool isShowing() const override { return showing_; }

  /// Plays the network reporting an error: the listener (if any) gets `error`.
  void reportError(const std::string& error);

  bool initialised() const { return initialised_; }
  const std::string& network() const { return network_; }
  const std::string& appId() const { return appId_; }
  bool hasErrorListener() const { return static_cast<bool>(onError_); }
  /// Every successful show, in order.
  const std::vector<Shown>& shown() const { return shown_; }
  int hideCount() const { return hides_; }

 private:
  void debug(const std::string& line) const;

  bool logToDebug_ = false;
  bool initialised_ = false;
  bool showing_ = false;
  bool reporting_ = false;
  std::string network_;
  std::string appId_;
  ErrorListener onError_;
  std::vector<Shown> shown_;
  int hides_ = 0;
};
std::unique_ptr<RecordingBannerAds> makeRecordingBannerAds();
std::unique_ptr<BannerAds> makeDesktopBannerAds();

/// Analytics: events appended as lines to a log file in the documents directory.
class Analytics {
 public:
  virtual ~Analytics() = default;
  /// Starts the session with the service key. The key is never written in full:
  /// logs show at most its last 4 characters.
  virtual void start(const std::string& key) = 0;
  virtual void logEvent(const std::string& name) = 0;
  /// Event names logged so far in this run, in order (start is not an event).
  virtual const std::vector<std::string>& events() const = 0;
};

/// How large analytics.log may grow (some thousand launches) before it is
/// moved to analytics.log.1, replacing the one there.
inline constexpr std::size_t kAnalyticsLogBytes = 64 * 1024;
/// Appends "start key=..." (masked) and "event <name>" lines to
/// `docsDir`/analytics.log, opening the file for each line. A line that would
/// take the file past `maxBytes` first moves it to analytics.log.1, so the two
/// files together never hold much more than twice `maxBytes`. If the file
/// cannot be written, that is logged once and events are still kept in events().
std::unique_ptr<Analytics> makeFileAnalytics(const std::string& docsDir,
                                             std::size_t maxBytes = kAnalyticsLogBytes);
/// The key as logs may show it: "****" and then its last 4 characters, or only
/// "****" for a key of 8 characters or fewer (4 shown would give half away).
std::string maskedKey(const std::string& key);

}  // namespace vex

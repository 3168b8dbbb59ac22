#pragma once
// Outside services behind small interfaces, each with a desktop implementation
// and a recording one for tests and headless runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/affine.h"

namespace vex {

/// What the game may ask about the device it runs on.
struct DeviceProfile {
  std::string id;            ///< "desktop", "android", "iphone", "ipad"
  std::string platformName;  ///< "Android", "iPhone OS", or the desktop's own ("Linux")
  std::string model;         ///< "iPad", "iPhone", "Nexus One", "PC"
  int pixelWidth = 480;      ///< landscape screen size in device pixels
  int pixelHeight = 320;
};

/// The known profiles: "desktop", "android", "iphone", "ipad". nullptr for others.
const DeviceProfile* findDeviceProfile(const std::string& id);
std::vector<std::string> deviceProfileIds();

/// A modal question with up to three buttons. The frame loop keeps running;
/// the callback gets the 1-based index of the button clicked (0 if dismissed).
class Alerts {
 public:
  virtual ~Alerts() = default;
  virtual void show(const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons, std::function<void(int)> onClick) = 0;
  virtual bool isShowing() const = 0;
};

/// Opens an address in the browser or store app. Only http and https are opened.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Returns false (and opens nothing) for other schemes or when the system fails.
  virtual bool open(const std::string& url) = 0;
};
bool isWebUrl(const std::string& url);

/// A local page shown in a rectangle. Before it loads any address (the page's
/// own included), the listener is asked; returning false stops that load.
class WebPopup {
 public:
  virtual ~WebPopup() = default;
  using UrlListener = std::function<bool(const std::string& url)>;
  virtual void show(const std::string& localPage, const Rect& area, UrlListener listener) = 0;
  virtual void hide() = 0;
  virtual bool isShowing() const = 0;
};

/// Banner ads from an ad network.
class BannerAds {
 public:
  virtual ~BannerAds() = default;
  using ErrorListener = std::function<void(const std::string& error)>;
  virtual void init(const std::string& network, const std::string& appId, ErrorListener onError) = 0;
  /// Shows a banner at content (x, y), refreshed every `intervalSeconds`.
  virtual void show(const std::string& adType, double x, double y, double intervalSeconds) = 0;
  virtual void hide() = 0;
  virtual bool isShowing() const = 0;
};

/// Analytics: events appended as lines to a log file in the documents directory.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void start(const std::string& key) = 0;
  virtual void logEvent(const std::string& name) = 0;
  virtual const std::vector<std::string>& events() const = 0;
};

}  // namespace vex

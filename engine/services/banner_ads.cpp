/*
 * Stands in for a banner network by recording calls instead of displaying anything. init() stores
 * the settings and decides whether show() may work; show() then records each request, or logs the
 * mistake and passes it to the listener through reportError(). With logToDebug_ set, accepted
 * calls are also written to the debug log.
 */
#include "engine/core/log.h"
#include "engine/services/services.h"

namespace vex {

void RecordingBannerAds::debug(const std::string& line) const {
  if (logToDebug_) log(LogLevel::Debug, "banner ads: " + line);
}

void RecordingBannerAds::init(const std::string& network, const std::string& appId,
                              ErrorListener onError) {
  network_ = network;
  appId_ = appId;
  onError_ = std::move(onError);
  // Both values are needed; a later incomplete init() makes the object unusable again.
  initialised_ = !network.empty() && !appId.empty();
  // The application id is the network's account key: never written in full.
  debug("init network \"" + network + "\" app \"" + maskedKey(appId) + "\"" +
        (initialised_ ? "" : " (incomplete, unusable)"));
}

void RecordingBannerAds::show(const std::string& adType, double x, double y,
                              double intervalSeconds) {
  if (!initialised_) {
    const std::string why =
        network_.empty() && appId_.empty()
            ? "show(\"" + adType + "\") before init(): no ad network was set up"
            : "show(\"" + adType + "\") after an init() without network or application id";
    logError("banner ads: " + why);
    reportError(why);
    return;
  }
  shown_.push_back({adType, x, y, intervalSeconds});
  showing_ = true;
  debug("show \"" + adType + "\" at (" + std::to_string(x) + ", " + std::to_string(y) + ") every " +
        std::to_string(intervalSeconds) + " s");
}

void RecordingBannerAds::hide() {
  // Counts calls, including those made when nothing is showing.
  ++hides_;
  showing_ = false;
  debug("hide");
}

void RecordingBannerAds::reportError(const std::string& error) {
  // A listener that answers an error by showing again must not loop back here.
  if (!onError_ || reporting_) return;
  // An error raised while the listener runs is still logged by show(), but is not delivered or
  // queued.
  reporting_ = true;
  onError_(error);
  reporting_ = false;
}

std::unique_ptr<RecordingBannerAds> makeRecordingBannerAds() {
  // Records silently; the desktop variant below passes true to log as well.
  return std::make_unique<RecordingBannerAds>(false);
}
std::unique_ptr<BannerAds> makeDesktopBannerAds() {
  return std::make_unique<RecordingBannerAds>(true);
}

}  // namespace vex

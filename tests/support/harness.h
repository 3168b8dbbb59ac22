#pragma once
// The in-process harness every test uses: a fresh engine (or game) in a fresh
// temporary documents directory with a chosen device profile, time advanced by
// ms or frames on the virtual clock, taps and drags at content points, and
// what was played, shown, opened, requested and logged.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/backend/sdl/texture_store.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/recording.h"

namespace vex::test {

/// A temporary directory removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Captures log lines for the lifetime of the object.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines;  ///< every line, "warning: text"
  int count(LogLevel level) const;
  bool contains(const std::string& text) const;

 private:
  std::vector<std::pair<LogLevel, std::string>> all_;
  LogSink previous_;
};

/// The built resources (pictures, sounds, level data).
std::filesystem::path resourceDir();

/// An engine config for tests: the built resources, a device profile.
EngineConfig testConfig(const std::filesystem::path& docs, const std::string& device = "desktop");
/// The headless platform the binary ships (makeHeadlessPlatform) over the
/// pictures and sounds of `res`, with SDL's WAV decoder for the sounds only SDL
/// reads, as the binary loads it. A test that needs another part replaces that
/// field (withDrawnPictures, withRecordingServices).
PlatformParts headlessPlatform(const std::filesystem::path& res = resourceDir());
/// `parts` with SDL's drawing store of `res` as its pictures, kept in `store`
/// for the test's screenshots.
PlatformParts withDrawnPictures(PlatformParts parts, std::shared_ptr<TextureStore>& store,
                                const std::filesystem::path& res = resourceDir());
/// `parts` with RecordingAlerts and a RecordingWebPopup, for a test that reads
/// what they were asked to show (Driver::alerts, Driver::webPopup).
PlatformParts withRecordingServices(PlatformParts parts);

/// Drives an engine the way a player and the clock would.
class Driver {
 public:
  explicit Driver(Engine& e) : e_(e) {}
  /// Runs whole frames until at least `ms` more have passed.
  void advance(double ms);
  void frames(int n) { runHeadlessFrames(e_, n); }
  /// began + ended at one point, one frame apart.
  void tap(double x, double y);
  /// began at the first point, moved through the rest, ended at the last; one frame each.
  void drag(const std::vector<Point>& path, bool cancel = false);
  void touch(TouchPhase phase, double x, double y);  ///< queued, then one frame
  /// The first object in the stage tree with this name, front to back; nullptr if none.
  DisplayObjectPtr find(const std::string& name) const;
  std::vector<DisplayObjectPtr> findAll(const std::string& name) const;
  RecordingAlerts& alerts();
  RecordingWebPopup& webPopup();

 private:
  Engine& e_;
};

/// Where a harness's pictures come from: their header sizes, as a headless
/// run ships, or SDL's drawing store, for a test that decodes or draws them.
enum class Pictures { Headers, Drawn };

/// The parts of the shipped headless platform a harness replaces.
struct HarnessParts {
  Pictures pictures = Pictures::Headers;
  /// Recording alerts and web popup instead of the drawn ones (Driver::alerts,
  /// Driver::webPopup).
  bool recordingServices = false;
};

/// A fresh engine in its own temporary documents directory.
struct EngineHarness {
  explicit EngineHarness(const std::string& device = "desktop", HarnessParts parts = {});
  TempDir docs;
  /// The drawing store the engine loads from, for screenshots; null with Pictures::Headers.
  std::shared_ptr<TextureStore> pictures;
  std::unique_ptr<Engine> engine;
  Driver drive;
};

}  // namespace vex::test

/*
 * Builds engines over temporary documents directories and drives them frame by frame. The platform
 * starts as the plain headless parts, may have its pictures or services swapped by the with...
 * functions, and ends up in the Engine that EngineHarness owns. Driver turns touches and waits
 * into whole frames and finds objects by walking the stage tree.
 */
#include "support/harness.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/mixer_audio.h"

namespace vex::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // Shared by the whole process and atomic, so directories made on several threads differ; the
  // process id keeps test binaries running side by side apart.
  static std::atomic<int> counter{0};
  fs::path base = fs::temp_directory_path();
  for (;;) {
    path_ =
        base / ("vexwings-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // False also when the directory already exists, perhaps left by an earlier process with the
    // same id; the next number is then tried.
    if (fs::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  // Taking the error code keeps remove_all from throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so it must be taken down before the object goes. Nested
  // captures have to end in reverse order, as scopes do.
  previous_ = setLogSink([this](LogLevel l, std::string_view m) {
    all_.emplace_back(l, std::string(m));
    // Indexed by the level's number, so the order must match LogLevel.
    static const char* names[] = {"debug", "info", "warning", "error"};
    lines.push_back(std::string(names[static_cast<int>(l)]) + ": " + std::string(m));
  });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

int LogCapture::count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(all_.begin(), all_.end(), [level](const auto& p) { return p.first == level; }));
}

bool LogCapture::contains(const std::string& text) const {
  // Searches the bare messages, without the "warning: " prefix that lines has.
  return std::any_of(all_.begin(), all_.end(),
                     [&](const auto& p) { return p.second.find(text) != std::string::npos; });
}

fs::path resourceDir() { return VEX_TEST_RES_DIR; }

EngineConfig testConfig(const fs::path& docs, const std::string& device) {
  const DeviceProfile* d = findDeviceProfile(device);
  assert(d && "unknown device profile in a test");
  EngineConfig c;
  c.resourceDir = resourceDir();
  c.documentsDir = docs;
  c.device = *d;
  return c;
}

PlatformParts headlessPlatform(const fs::path& res) {
  return makeHeadlessPlatform(res, [] { return makeSdlWavDecoder(); });
}

PlatformParts withDrawnPictures(PlatformParts parts, std::shared_ptr<TextureStore>& store,
                                const fs::path& res) {
  store = std::make_shared<TextureStore>(res);
  parts.pictures = store;
  return parts;
}

PlatformParts withRecordingServices(PlatformParts parts) {
  parts.makeAlerts = recordingAlertsMaker();
  parts.makeWebPopup = recordingWebPopupMaker();
  return parts;
}

void Driver::advance(double ms) {
  // The small slack absorbs rounding: six frames of 1000/60 ms may add up to just under 100, and
  // advance(100) would otherwise run a seventh.
  double until = e_.now() + ms - 1e-9;
  while (e_.now() < until) frames(1);
}

void Driver::touch(TouchPhase phase, double x, double y) {
  e_.queueTouch(phase, x, y);
  frames(1);
}

void Driver::tap(double x, double y) {
  touch(TouchPhase::Began, x, y);
  touch(TouchPhase::Ended, x, y);
}

void Driver::drag(const std::vector<Point>& path, bool cancel) {
  if (path.empty()) return;
  touch(TouchPhase::Began, path.front().x, path.front().y);
  // Stops before the last point, which is sent below: a path A, B, C gives began A, moved B, moved
  // C, ended C. A single point gives just began and ended.
  for (size_t i = 1; i + 1 < path.size(); ++i) touch(TouchPhase::Moved, path[i].x, path[i].y);
  const Point& last = path.back();
  if (path.size() > 1) touch(TouchPhase::Moved, last.x, last.y);
  touch(cancel ? TouchPhase::Cancelled : TouchPhase::Ended, last.x, last.y);
}

namespace {
void collect(const DisplayObjectPtr& o, const std::string& name,
             std::vector<DisplayObjectPtr>& out) {
  if (auto g = std::dynamic_pointer_cast<Group>(o)) {
    const auto& kids = g->children();
    // Later children lie in front, so going backwards, and adding a group after its children,
    // lists matches front to back.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(*it, name, out);
  }
  if (o->name == name) out.push_back(o);
}
}  // namespace

std::vector<DisplayObjectPtr> Driver::findAll(const std::string& name) const {
  std::vector<DisplayObjectPtr> out;
  const auto& kids = e_.display().stage()->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(*it, name, out);
  return out;
}

DisplayObjectPtr Driver::find(const std::string& name) const {
  auto all = findAll(name);
  return all.empty() ? nullptr : all.front();
}

RecordingAlerts& Driver::alerts() {
  auto* a = dynamic_cast<RecordingAlerts*>(&e_.alerts());
  assert(a && "the engine's alerts are not the recording ones");
  return *a;
}

RecordingWebPopup& Driver::webPopup() {
  auto* w = dynamic_cast<RecordingWebPopup*>(&e_.webPopup());
  assert(w && "the engine's web popup is not the recording one");
  return *w;
}

namespace {
PlatformParts harnessPlatform(const HarnessParts& wanted, std::shared_ptr<TextureStore>& store) {
  PlatformParts parts = headlessPlatform();
  if (wanted.pictures == Pictures::Drawn) parts = withDrawnPictures(std::move(parts), store);
  if (wanted.recordingServices) parts = withRecordingServices(std::move(parts));
  return parts;
}
}  // namespace

// Members are built in the order the header declares them: docs and pictures must come before
// engine, which uses both, and engine before drive.
EngineHarness::EngineHarness(const std::string& device, HarnessParts parts)
    : engine(std::make_unique<Engine>(testConfig(docs.path(), device),
                                      harnessPlatform(parts, pictures))),
      drive(*engine) {}

}  // namespace vex::test

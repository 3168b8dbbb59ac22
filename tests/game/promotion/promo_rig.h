#pragma once
// The promotion modules on a fresh engine, talking to a real HTTP server on
// loopback that the test starts, with the recording popup, banner, alerts
// and URL opener showing what was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/io/loopback_server.h"
#include "game/promotion/ads_module.h"
#include "game/promotion/game_server.h"
#include "game/services/app_services.h"
#include "game/services/config.h"
#include "support/harness.h"

namespace vex::game::promotest {

using vex::testing::closedLoopbackPort;
using vex::testing::LoopbackServer;

/// Serves `files` (path -> body) with 200, anything else with 404. A body of
/// nullopt stalls: the request is read and never answered.
inline LoopbackServer::Responder serving(std::map<std::string, std::optional<std::string>> files) {
  return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return LoopbackServer::reply(404, "Not Found", "<h1>Not Found</h1>");
    if (!it->second) return std::nullopt;
    return LoopbackServer::reply(200, "OK", *it->second);
  };
}

struct PromoRig {
  /// A server answering with `responder`, or none at all (a refused port).
  explicit PromoRig(const std::string& device,
                    std::optional<LoopbackServer::Responder> responder = std::nullopt,
                    GameSettings s = defaultGameSettings())
      : h(device, {.recordingServices = true}), settings(std::move(s)) {
    if (responder) server = std::make_unique<LoopbackServer>(std::move(*responder));
    settings.serverAddress =
        server ? server->url("") : "http://127.0.0.1:" + std::to_string(closedLoopbackPort());
    app = std::make_unique<AppServices>(*h.engine, settings);
    gameServer = std::make_unique<GameServer>(h.engine->http(), settings.serverAddress);
  }

  Engine& engine() { return *h.engine; }
  RecordingWebPopup& popup() { return h.drive.webPopup(); }
  RecordingBannerAds& banner() { return dynamic_cast<RecordingBannerAds&>(h.engine->ads()); }
  RecordingUrlOpener& urls() { return dynamic_cast<RecordingUrlOpener&>(h.engine->urls()); }

  /// Hands over every reply as frames do, without moving the clock, until no
  /// request is out (or `limitMs` of real time passed).
  void settle(double limitMs = 5000) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(limitMs);
    while (h.engine->http().pending() > 0 && std::chrono::steady_clock::now() < deadline) {
      h.engine->http().poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  test::EngineHarness h;
  GameSettings settings;
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<AppServices> app;
  std::unique_ptr<GameServer> gameServer;
};

}  // namespace vex::game::promotest

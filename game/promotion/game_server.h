#pragma once
// The game's own web server: a base address (a setting) and the few small
// files the game fetches from it. Every request goes through the engine's
// asynchronous HTTP, so a slow or dead server never holds up a frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/io/http.h"

namespace vex::game {

class GameServer {
 public:
  /// Replies are small text files; anything larger is not ours.
  static constexpr std::size_t kMaxReplyBytes = 4096;
  static constexpr double kTimeoutMs = 8000;

  /// `baseAddress` is an http:// or https:// address; a trailing "/" is dropped.
  GameServer(Http& http, std::string baseAddress);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  /// GETs `path` ("/pushText.txt"). `onBody` runs once, from a later frame,
  /// with the body of a 2xx reply; on a network error or any other status it
  /// never runs (the failure is logged). Requests still out when the server
  /// object goes are dropped.
  void get(const std::string& path, std::function<void(const std::string& body)> onBody);

  const std::string& baseAddress() const { return base_; }

 private:
  Http& http_;
  std::string base_;
  std::vector<int> inFlight_;
};

}  // namespace vex::game

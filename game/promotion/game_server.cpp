#include "game/promotion/game_server.h"

#include <algorithm>

#include "engine/core/log.h"

namespace vex::game {

GameServer::GameServer(Http& http, std::string baseAddress)
    : http_(http), base_(std::move(baseAddress)) {
  while (base_.ends_with('/')) base_.pop_back();
}

GameServer::~GameServer() {
  for (int id : inFlight_) http_.cancel(id);
}

void GameServer::get(const std::string& path, std::function<void(const std::string& body)> onBody) {
  HttpOptions options;
  options.timeoutMs = kTimeoutMs;
  options.maxBodyBytes = kMaxReplyBytes;
  // The id is only known once get() returns; the reply comes on a later poll.
  auto id = std::make_shared<int>(0);
  *id = http_.get(
      base_ + path,
      [this, path, id, onBody = std::move(onBody)](const HttpReply& reply) {
        std::erase(inFlight_, *id);
        if (reply.isError) {
          logInfo("game server: " + path + ": " + reply.error);
          return;
        }
        // An error page is not the file we asked for.
        if (reply.status < 200 || reply.status > 299) {
          logInfo("game server: " + path + ": status " + std::to_string(reply.status));
          return;
        }
        onBody(reply.body);
      },
      options);
  inFlight_.push_back(*id);
}

}  // namespace vex::game

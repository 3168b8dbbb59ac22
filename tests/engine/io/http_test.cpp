// libcurl against a real server on loopback. Every poll() is timed: the frame
// loop must never be held up, whatever the server does. Then the same transport
// under the virtual clock's pacing, where a reply comes at a fixed moment of
// game time.
#include "engine/io/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "engine/io/loopback_server.h"
#include "engine/io/paced_http.h"

namespace vex {
namespace {

using testing::closedLoopbackPort;
using testing::LoopbackServer;
using Clock = std::chrono::steady_clock;
using GameClock = vex::Clock;

// Not a speed goal: a poll that waited on a stalled server would take the
// request's whole timeout, so a bound this loose still tells the two apart on
// a loaded machine under the sanitizers.
constexpr double kMaxPollMs = 250;

std::optional<std::string> respond(const std::string& path) {
  if (path == "/hello") return LoopbackServer::reply(200, "OK", "hello from the pond");
  if (path == "/missing") return LoopbackServer::reply(404, "Not Found", "no such page");
  if (path == "/stall") return std::nullopt;
  if (path == "/slow") {  // answers, but only after 300 ms
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return LoopbackServer::reply(200, "OK", "slow news");
  }
  if (path == "/exact") return LoopbackServer::reply(200, "OK", std::string(1000, 'a'));
  if (path == "/big") return LoopbackServer::reply(200, "OK", std::string(1001, 'b'));
  if (path == "/big-unsized") return LoopbackServer::replyWithoutLength(std::string(200000, 'c'));
  if (path == "/to-hello") return LoopbackServer::reply(302, "Found", "", "Location: /hello\r\n");
  if (path == "/to-file") {
    return LoopbackServer::reply(302, "Found", "", "Location: file:///etc/hostname\r\n");
  }
  return LoopbackServer::reply(500, "Server Error", "unexpected path " + path);
}

// Gives each test its own server and client. The tests go through timedPoll(), which keeps the
// slowest poll seen, and TearDown() holds that against the bound, so each test also checks that
// polling does not block.
class HttpTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_LT(maxPollMs_, kMaxPollMs); }

  // A poll made inside a callback is not timed on its own, but counts towards the outer poll that
  // ran the callback.
  void timedPoll() {
    const auto start = Clock::now();
    http_->poll();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    maxPollMs_ = std::max(maxPollMs_, ms);
  }

  /// Polls like a frame loop (about 1 ms apart) until `done` or `limitMs` of real time.
  template <typename Done>
  void pollUntil(Done done, double limitMs = 5000) {
    // Running out of time is no failure here: the loop just ends, and the caller has to check its
    // own condition afterwards. If `done` holds at the start, no poll is made.
    const auto deadline = Clock::now() + std::chrono::duration<double, std::milli>(limitMs);
    while (!done() && Clock::now() < deadline) {
      timedPoll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  /// One request, polled to its end.
  std::optional<HttpReply> fetch(const std::string& url, HttpOptions options = {}) {
    std::optional<HttpReply> reply;
    int calls = 0;
    http_->get(
        url,
        [&](const HttpReply& r) {
          reply = r;
          ++calls;
        },
        options);
    // The 5000 ms default is well above the 300 ms timeout of the stall test, so that request ends
    // by its own timeout and not by this limit.
    pollUntil([&] { return reply.has_value(); });
    // And once more: the callback must not run twice.
    timedPoll();
    // Without a reply the expected count is 0, which leaves it to the caller's has_value() check
    // to report the missing answer.
    EXPECT_EQ(calls, reply ? 1 : 0);
    EXPECT_EQ(http_->pending(), 0);
    return reply;
  }

  // Declared before the client and so destroyed after it: open requests are dropped first, then
  // the server stops its threads.
  LoopbackServer server_{respond};
  std::unique_ptr<Http> http_ = makeCurlHttp();
  double maxPollMs_ = 0;
};

// The dividing line is whether a complete HTTP reply arrived. A 404 is such a reply and keeps its
// status and body; a failure has status 0, an empty body and a text in error, even if part of the
// body had already come in.
TEST_F(HttpTest, RepliesAndFailures) {
  struct Case {
    const char* name;
    std::string path;
    std::size_t maxBody;
    bool isError;
    long status;
    std::string body;
    std::string errorHas;
  };
  // The sized and the unsized oversized replies differ in what the client can know: without a
  // length header the limit can be enforced only by counting bytes as they arrive. 64 * 1024 is
  // the 65536 expected in that message.
  const Case cases[] = {
      {"ok", "/hello", 64 * 1024, false, 200, "hello from the pond", ""},
      {"not found is a reply", "/missing", 64 * 1024, false, 404, "no such page", ""},
      {"body at the limit", "/exact", 1000, false, 200, std::string(1000, 'a'), ""},
      {"body one byte over", "/big", 1000, true, 0, "", "larger than 1000 bytes"},
      {"over, no length given", "/big-unsized", 64 * 1024, true, 0, "", "larger than 65536"},
      {"redirect within http", "/to-hello", 64 * 1024, false, 200, "hello from the pond", ""},
      {"redirect to a file", "/to-file", 64 * 1024, true, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpOptions options;
    options.maxBodyBytes = c.maxBody;
    const std::optional<HttpReply> reply = fetch(server_.url(c.path), options);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->isError, c.isError) << reply->error;
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->body, c.body);
    if (c.isError) {
      EXPECT_FALSE(reply->error.empty());
      EXPECT_NE(reply->error.find(c.errorHas), std::string::npos) << reply->error;
    }
  }
}

// The ftp, gopher and scheme-less addresses point at the running server's real port, so a request
// that did go out would show up in its connection count. Refused addresses still answer through
// the callback, as an error.
TEST_F(HttpTest, OnlyWebAddressesAreFetched) {
  const std::string port = std::to_string(server_.port());
  const std::string urls[] = {
      "ftp://127.0.0.1:" + port + "/hello", "file:///etc/hostname",
      "127.0.0.1:" + port + "/hello",  // no scheme: curl would guess http
      "gopher://127.0.0.1:" + port + "/",   "",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const std::optional<HttpReply> reply = fetch(url);
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->isError);
    EXPECT_TRUE(reply->body.empty());
  }
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(HttpTest, RefusedConnectionIsAnError) {
  const std::optional<HttpReply> reply =
      fetch("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/hello");
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->isError);
  // Status 0 stands for no HTTP reply at all.
  EXPECT_EQ(reply->status, 0);
  EXPECT_FALSE(reply->error.empty());
}

TEST_F(HttpTest, StalledServerTimesOutWithoutHoldingUpPolls) {
  HttpOptions options;
  options.timeoutMs = 300;
  const auto start = Clock::now();
  const std::optional<HttpReply> reply = fetch(server_.url("/stall"), options);
  const double tookMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->isError);
  EXPECT_NE(reply->error.find("timed out"), std::string::npos) << reply->error;
  // The bound is a little under the 300 ms timeout to leave room for timer rounding, yet high
  // enough to rule out an immediate failure.
  EXPECT_GE(tookMs, 250);  // it did wait for the server, in many short polls
  // Exactly one entry: the request reached the server and was not sent again after the timeout.
  EXPECT_EQ(server_.paths(), std::vector<std::string>{"/stall"});
}

TEST_F(HttpTest, CancelledRequestsNeverAnswer) {
  int calls = 0;
  const int stalled = http_->get(server_.url("/stall"), [&](const HttpReply&) { ++calls; });
  const int quick = http_->get(server_.url("/hello"), [&](const HttpReply&) { ++calls; });
  EXPECT_NE(stalled, quick);
  EXPECT_EQ(http_->pending(), 2);
  // Waits until the server has accepted both, so the cancels hit requests that are really under
  // way.
  pollUntil([&] { return server_.connections() == 2; });
  http_->cancel(stalled);
  http_->cancel(quick);
  http_->cancel(12345);  // unknown ids are ignored
  EXPECT_EQ(http_->pending(), 0);
  // Polling goes on for 200 ms after the cancels to give a late answer the chance to show itself.
  const auto until = Clock::now() + std::chrono::milliseconds(200);
  pollUntil([&] { return Clock::now() >= until; });
  EXPECT_EQ(calls, 0);
}

// The /hello callback changes the set of requests while the client is in the middle of poll(): it
// cancels one, polls again and adds another. None of that may disturb the poll in progress.
TEST_F(HttpTest, CallbacksMayStartAndCancelRequests) {
  std::vector<std::string> bodies;
  int stalledCalls = 0;
  const int stalled = http_->get(server_.url("/stall"), [&](const HttpReply&) { ++stalledCalls; });
  http_->get(server_.url("/hello"), [&](const HttpReply& first) {
    bodies.push_back(first.body);
    http_->cancel(stalled);
    http_->poll();  // does nothing from inside a callback
    // Started inside a callback, this request is served by later polls, so its body comes second
    // in the list.
    http_->get(server_.url("/missing"),
               [&](const HttpReply& second) { bodies.push_back(second.body); });
  });
  pollUntil([&] { return bodies.size() == 2; });
  EXPECT_EQ(bodies, (std::vector<std::string>{"hello from the pond", "no such page"}));
  EXPECT_EQ(stalledCalls, 0);
  // Nothing is left: /stall was cancelled, and the other two were answered.
  EXPECT_EQ(http_->pending(), 0);
}

// A caller can rely on get() returning before its callback runs, even when the address is refused
// at once. Until the next poll the refused request counts as pending.
TEST_F(HttpTest, ABadAddressAnswersOnALaterPoll) {
  bool called = false;
  http_->get("ftp://example.invalid/", [&](const HttpReply&) { called = true; });
  EXPECT_FALSE(called);  // never from inside get()
  EXPECT_EQ(http_->pending(), 1);
  timedPoll();
  EXPECT_TRUE(called);
}

// Transfers do not wait for the frames: a name lookup, a connection or a TLS
// handshake never runs inside poll(), so the server hears the request and the
// reply is ready with no frame having polled.
TEST_F(HttpTest, TransfersRunOnTheirOwnWithoutPolls) {
  std::optional<HttpReply> reply;
  http_->get(server_.url("/hello"), [&](const HttpReply& r) { reply = r; });
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (server_.paths().empty() && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(server_.paths(), std::vector<std::string>{"/hello"}) << "no poll() ran yet";
  EXPECT_FALSE(reply) << "replies come only from poll()";
  pollUntil([&] { return reply.has_value(); });
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "hello from the pond");
}

TEST_F(HttpTest, DestroyingWithRequestsInFlightDropsThem) {
  int calls = 0;
  http_->get(server_.url("/stall"), [&](const HttpReply&) { ++calls; });
  http_->get(server_.url("/hello"), [&](const HttpReply&) { ++calls; });
  // Both connections must exist first, or the reset would drop requests that had not got as far as
  // the server.
  pollUntil([&] { return server_.connections() == 2; });
  http_.reset();
  EXPECT_EQ(calls, 0);
  http_ = makeCurlHttp();  // for TearDown's sake
}

// libcurl is loaded by the first request. Where it is missing, every request,
// those queued while it was being looked for and those after, fails with the
// reason on a later poll, and nothing reaches the server.
TEST_F(HttpTest, WithoutLibcurlEveryRequestFailsWithTheReason) {
  http_ = makeCurlHttp("libvexwings-no-such-curl.so.4");
  std::vector<std::string> errors;
  auto keep = [&](const HttpReply& r) {
    EXPECT_TRUE(r.isError);
    errors.push_back(r.error);
  };
  http_->get(server_.url("/hello"), keep);
  http_->get(server_.url("/missing"), keep);
  pollUntil([&] { return errors.size() == 2; });
  http_->get(server_.url("/hello"), keep);
  EXPECT_EQ(http_->pending(), 1);
  timedPoll();
  ASSERT_EQ(errors.size(), 3u);
  for (const std::string& e : errors)
    EXPECT_NE(e.find("libvexwings-no-such-curl.so.4"), std::string::npos) << e;
  EXPECT_EQ(http_->pending(), 0);
  EXPECT_EQ(server_.connections(), 0);
}

// Held back, requests wait unsent (the server hears nothing, polls answer
// nothing) until start(); then each is fetched once, but one cancelled while
// it waited is never sent.
TEST_F(HttpTest, HeldRequestsWaitForTheStart) {
  std::unique_ptr<HeldHttp> held = makeHeldCurlHttp();
  std::vector<std::string> bodies;
  auto keep = [&](const HttpReply& r) { bodies.push_back(r.body); };
  held->get(server_.url("/hello"), keep);
  const int dropped = held->get(server_.url("/missing"), keep);
  held->cancel(dropped);
  for (int i = 0; i < 50; ++i) {
    held->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(bodies.empty());
  EXPECT_EQ(server_.connections(), 0);
  EXPECT_EQ(held->pending(), 1);
  held->start();
  held->start();
  held->get(server_.url("/hello"), keep);
  http_ = std::move(held);
  pollUntil([&] { return bodies.size() == 2; });
  EXPECT_EQ(bodies, (std::vector<std::string>{"hello from the pond", "hello from the pond"}));
  EXPECT_EQ(server_.paths(), (std::vector<std::string>{"/hello", "/hello"}));
}

// Made and destroyed without a request, or destroyed while libcurl is still
// being loaded for the first one: no thread is left behind and no callback runs.
TEST_F(HttpTest, DestroyedBeforeOrDuringItsFirstRequest) {
  for (int round = 0; round < 3; ++round) {
    http_ = makeCurlHttp();
    http_.reset();
    int calls = 0;
    http_ = makeCurlHttp();
    http_->get(server_.url("/stall"), [&](const HttpReply&) { ++calls; });
    http_.reset();
    EXPECT_EQ(calls, 0);
  }
  http_ = makeCurlHttp();
}

// The pacing on a virtual clock: every reply is handed over exactly 250 ms of
// game time after its request, whenever the server answered; the frame of that
// moment waits for a late one, up to the request's timeout.
class PacedHttpTest : public ::testing::Test {
 protected:
  static constexpr double kDelay = 250;

  /// One request made at game time `at` (ms); returns the game time of the
  /// frame that got its reply, frames stepping 1000/60 ms, or -1 for none
  /// within `frames` frames.
  struct Got {
    double at = -1;
    HttpReply reply;
  };
  Got run(const std::string& path, double timeoutMs = 5000, int frames = 60) {
    Got got;
    HttpOptions options;
    options.timeoutMs = timeoutMs;
    http_->get(
        server_.url(path),
        [&](const HttpReply& r) {
          got.at = clock_.now();
          got.reply = r;
        },
        options);
    for (int k = 1; k <= frames && got.at < 0; ++k) {
      clock_.advanceTo(k * GameClock::kFrameMs);
      http_->poll();
      // A quick server has long answered by the next frame: the pacing alone holds the reply.
      if (got.at < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
  }

  LoopbackServer server_{respond};
  GameClock clock_;
  std::unique_ptr<Http> http_ = makeClockPacedHttp(makeCurlHttp(), clock_, kDelay);
};

TEST_F(PacedHttpTest, EveryReplyComesAtTheSameMomentOfGameTime) {
  struct Case {
    const char* what;
    const char* path;
    double timeoutMs;
    bool isError;
    std::string body;
  };
  const Case cases[] = {
      {"a quick server is held to the moment", "/hello", 5000, false, "hello from the pond"},
      {"a slow one is waited for at the moment", "/slow", 5000, false, "slow news"},
      {"a stalled one fails at the moment", "/stall", 300, true, ""},
      {"an error page is a reply like any other", "/missing", 5000, false, "no such page"},
  };
  // Frame 15 (250 ms) is the first at or after the moment.
  const double moment = 15 * GameClock::kFrameMs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto wall = Clock::now();
    const Got got = run(c.path, c.timeoutMs);
    EXPECT_DOUBLE_EQ(got.at, moment);
    EXPECT_EQ(got.reply.isError, c.isError) << got.reply.error;
    EXPECT_EQ(got.reply.body, c.body);
    EXPECT_EQ(http_->pending(), 0);
    if (std::string(c.path) == "/slow") {
      const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
      EXPECT_GE(wallMs, 300);
    }
    clock_ = GameClock{};  // a fresh clock for the next case
  }
}

TEST_F(PacedHttpTest, RepliesComeInTheOrderOfTheirMomentsAndACancelledOneNever) {
  std::vector<std::string> order;
  auto keep = [&](const std::string& name) {
    return [&order, name](const HttpReply&) { order.push_back(name); };
  };
  http_->get(server_.url("/slow"), keep("slow, first asked"));
  http_->get(server_.url("/hello"), keep("quick, same moment"));
  const int dropped = http_->get(server_.url("/hello"), keep("cancelled"));
  clock_.advanceTo(100);
  http_->poll();
  http_->get(server_.url("/hello"), keep("asked 100 ms later"));
  http_->cancel(dropped);
  EXPECT_EQ(http_->pending(), 3);
  clock_.advanceTo(kDelay + 99);
  http_->poll();
  EXPECT_EQ(order, (std::vector<std::string>{"slow, first asked", "quick, same moment"}));
  clock_.advanceTo(kDelay + 100);
  http_->poll();
  EXPECT_EQ(order, (std::vector<std::string>{"slow, first asked", "quick, same moment",
                                             "asked 100 ms later"}));
  EXPECT_EQ(http_->pending(), 0);
}

}  // namespace
}  // namespace vex

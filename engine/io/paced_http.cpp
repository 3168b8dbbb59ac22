#include "engine/io/paced_http.h"

#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/clock.h"

namespace vex {
namespace {

using WallClock = std::chrono::steady_clock;

/// How long past its own timeout a request may take before it is given up
/// here: the transport should have failed it by then.
constexpr std::chrono::milliseconds kGrace{2000};
#if !defined(__EMSCRIPTEN__)
/// How often a frame that waits for a reply looks again.
constexpr std::chrono::microseconds kLookAgain{500};
#endif

class ClockPacedHttp final : public Http {
 public:
  ClockPacedHttp(std::unique_ptr<Http> transport, const Clock& clock, double delayMs)
      : transport_(std::move(transport)), clock_(clock), delayMs_(delayMs) {}

  ~ClockPacedHttp() override {
    for (auto& [id, r] : requests_) transport_->cancel(r.innerId);
  }

  int get(const std::string& url, HttpCallback callback, HttpOptions options) override {
    const int id = nextId_++;
    Request& r = requests_[id];
    r.dueAt = clock_.now() + delayMs_;
    r.callback = std::move(callback);
    r.giveUpAt = WallClock::now() +
                 std::chrono::duration_cast<WallClock::duration>(
                     std::chrono::duration<double, std::milli>(options.timeoutMs)) +
                 kGrace;
    r.innerId = transport_->get(
        url,
        [this, id](const HttpReply& reply) {
          if (auto it = requests_.find(id); it != requests_.end()) it->second.reply = reply;
        },
        options);
    return id;
  }

  void cancel(int requestId) override {
    if (auto it = requests_.find(requestId); it != requests_.end()) {
      transport_->cancel(it->second.innerId);
      requests_.erase(it);
    }
  }

  void poll() override {
    if (polling_) return;
    polling_ = true;
    transport_->poll();
    // Due now, in the order of their moments; ids keep the order of one moment.
    std::multimap<double, int> due;
    for (const auto& [id, r] : requests_) {
      if (r.dueAt <= clock_.now()) due.emplace(r.dueAt, id);
    }
    for (const auto& [at, id] : due) waitFor(id);
    for (const auto& [at, id] : due) {
      auto it = requests_.find(id);
      // Cancelled by an earlier callback, or (in a browser) not answered yet.
      if (it == requests_.end() || !it->second.reply) continue;
      HttpCallback cb = std::move(it->second.callback);
      const HttpReply reply = std::move(*it->second.reply);
      requests_.erase(it);
      if (cb) cb(reply);
    }
    polling_ = false;
  }

  int pending() const override { return static_cast<int>(requests_.size()); }

 private:
  struct Request {
    int innerId = 0;
    double dueAt = 0;
    WallClock::time_point giveUpAt;
    HttpCallback callback;
    std::optional<HttpReply> reply;
  };

  // Holds the frame until the transport answers request `id`.
  void waitFor(int id) {
#if defined(__EMSCRIPTEN__)
    (void)id;  // the page's fetch answers only once this frame has ended
#else
    for (;;) {
      auto it = requests_.find(id);
      if (it == requests_.end() || it->second.reply) return;
      if (WallClock::now() >= it->second.giveUpAt) {
        transport_->cancel(it->second.innerId);
        HttpReply late;
        late.isError = true;
        late.error = "no reply within the request's timeout";
        it->second.reply = std::move(late);
        return;
      }
      std::this_thread::sleep_for(kLookAgain);
      transport_->poll();
    }
#endif
  }

  std::unique_ptr<Http> transport_;
  const Clock& clock_;
  double delayMs_;
  std::map<int, Request> requests_;
  int nextId_ = 1;
  bool polling_ = false;
};

}  // namespace

std::unique_ptr<Http> makeClockPacedHttp(std::unique_ptr<Http> transport, const Clock& clock,
                                         double delayMs) {
  return std::make_unique<ClockPacedHttp>(std::move(transport), clock, delayMs);
}

}  // namespace vex

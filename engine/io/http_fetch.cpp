// HTTP GET through the browser's fetch, for the web build. The page does the
// transfer; its answer comes back whenever the browser has it (between
// frames), and poll() hands it over on the game's thread (http_replies.h), as
// the curl one does. The same limits hold: a whole-request timeout, a cap on the
// body, http and https only.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/io/http.h"
#include "engine/io/http_replies.h"
#include "engine/services/services.h"

namespace vex {
namespace {

// clang-format off
EM_JS(void, vex_fetch_start, (int id, const char* address, double timeoutMs, double maxBytes), {
  const url = UTF8ToString(address);
  const fetches = Module.vexFetches || (Module.vexFetches = {});
  const abort = typeof AbortController === "function" ? new AbortController() : null;
  const entry = { abort: abort, timedOut: false, timer: 0 };
  fetches[id] = entry;
  const answer = function(status, bytes, why) {
    clearTimeout(entry.timer);
    // The timeout, the size checks and the fetch can each call this for one request; the first
    // call deletes the entry, so later ones stop here.
    if (fetches[id] !== entry) return;  // cancelled meanwhile
    delete fetches[id];
    const size = bytes ? bytes.length : 0;
    // At least one byte, since malloc(0) may return null.
    const body = _malloc(Math.max(1, size));
    if (bytes) HEAPU8.set(bytes, body);
    const whyBytes = lengthBytesUTF8(why) + 1;
    const whyText = _malloc(whyBytes);
    stringToUTF8(why, whyText, whyBytes);
    // The C++ side copies both buffers before it returns, so they can be freed straight after.
    _vex_fetch_answered(id, status, body, size, whyText);
    _free(body);
    _free(whyText);
  };
  entry.timer = setTimeout(function() {
    // Set before the abort, whose rejection lands in the catch below. Without AbortController the
    // transfer runs on, but its late answer is ignored.
    entry.timedOut = true;
    if (abort) abort.abort();
    answer(0, null, "timed out after " + Math.round(timeoutMs) + " ms");
  }, timeoutMs);
  if (typeof fetch !== "function") {
    // Deferred, so that even this failure comes after get() has returned.
    setTimeout(function() { answer(0, null, "this host has no fetch"); }, 0);
    return;
  }
  const tooLarge = "reply larger than " + maxBytes + " bytes";
  fetch(url, { signal: abort ? abort.signal : undefined, redirect: "follow", cache: "no-store" })
    .then(async function(reply) {
      // reply.url is the address after redirects; the throw ends in the catch below as a "fetch
      // failed" error.
      if (!/^https?:/i.test(reply.url || url)) throw new Error("redirected off http and https");
      // A missing header counts as 0 and passes; the bytes are then counted as they come in.
      if (Number(reply.headers.get("Content-Length") || 0) > maxBytes) {
        if (abort) abort.abort();
        answer(0, null, tooLarge);
        return;
      }
      const parts = [];
      let total = 0;
      if (reply.body && reply.body.getReader) {
        const reader = reply.body.getReader();
        for (;;) {
          const part = await reader.read();
          if (part.done) break;
          total += part.value.length;
          // Checked before the part is kept: with a limit of 65536, a total of 65536 passes and
          // 65537 fails.
          if (total > maxBytes) {
            if (abort) abort.abort();
            answer(0, null, tooLarge);
            return;
          }
          parts.push(part.value);
        }
      } else {
        // Without a stream reader the size is known only once the whole body is in memory.
        const whole = new Uint8Array(await reply.arrayBuffer());
        if (whole.length > maxBytes) { answer(0, null, tooLarge); return; }
        parts.push(whole);
        total = whole.length;
      }
      const bytes = new Uint8Array(total);
      let at = 0;
      // Parts of 3 and 5 bytes land at offsets 0 and 3 of an array of 8.
      for (const part of parts) { bytes.set(part, at); at += part.length; }
      answer(reply.status, bytes, "");
    })
    .catch(function(error) {
      if (!entry.timedOut) answer(0, null, "fetch failed: " + (error && error.message || error));
    });
});

// The entry goes before the abort, so the rejection that follows finds none and answers nothing.
EM_JS(void, vex_fetch_cancel, (int id), {
  const fetches = Module.vexFetches || {};
  const entry = fetches[id];
  if (!entry) return;
  delete fetches[id];
  clearTimeout(entry.timer);
  if (entry.abort) entry.abort.abort();
});
// clang-format on

class FetchHttp;
// Which Http started each request: ids are unique across instances, so the
// browser's answer finds its way back, and an instance gone drops its own.
std::map<int, FetchHttp*>& owners() {
  static std::map<int, FetchHttp*> map;
  return map;
}
// Shared by all instances because the page's table is keyed by id alone; separate counters would
// overwrite each other's entries.
int nextRequestId = 1;

class FetchHttp final : public Http {
 public:
  // owners() holds raw pointers, so an id left there would lead a late answer to a destroyed
  // object.
  ~FetchHttp() override {
    for (int id : replies_.waitingIds()) {
      vex_fetch_cancel(id);
      owners().erase(id);
    }
  }

  int get(const std::string& url, HttpCallback callback, HttpOptions options) override {
    const int id = nextRequestId++;
    if (!isWebUrl(url)) {
      replies_.fail(id, std::move(callback), "only http and https addresses are fetched");
      return id;
    }
    replies_.wait(id, std::move(callback));
    owners()[id] = this;
    // A timeout of 0.4 rounds to 0 and is raised to 1 ms. The owner is entered first, so that the
    // answer can find it.
    vex_fetch_start(id, url.c_str(), std::max(1.0, std::round(options.timeoutMs)),
                    static_cast<double>(options.maxBodyBytes));
    return id;
  }

  void cancel(int requestId) override {
    // If the answer has come but is not delivered yet, the page and owners() have already
    // forgotten the id, and both calls below do nothing.
    if (replies_.drop(requestId)) {
      vex_fetch_cancel(requestId);
      owners().erase(requestId);
    }
  }

  void poll() override { replies_.deliver(); }

  int pending() const override { return replies_.pending(); }

  void answered(int id, long status, std::string body, std::string why) {
    HttpReply reply;
    // An empty reason marks a real reply, whatever its status: a 404 arrives with its body and
    // isError false.
    if (why.empty()) {
      reply.status = status;
      reply.body = std::move(body);
    } else {
      reply = errorReply(std::move(why));
    }
    replies_.arrive(id, std::move(reply));
  }

 private:
  HttpReplies replies_;
};

}  // namespace

std::unique_ptr<Http> makeSystemHttp() { return std::make_unique<FetchHttp>(); }

}  // namespace vex

// The page's answer to vex_fetch_start.
extern "C" EMSCRIPTEN_KEEPALIVE void vex_fetch_answered(int id, int status, const char* body,
                                                        int size, const char* why) {
  auto it = vex::owners().find(id);
  // No owner means the request was cancelled or its Http destroyed.
  if (it == vex::owners().end()) return;
  vex::FetchHttp* owner = it->second;
  vex::owners().erase(it);
  // The body is copied by length, so zero bytes in it survive.
  owner->answered(id, status, std::string(body, static_cast<std::size_t>(size)), why);
}

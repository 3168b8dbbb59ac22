/*
 * Keeps event names in a list in memory and writes them to a size-limited text log. start() and
 * logEvent() each hand one line to append(), which makes room through rotateBefore() and then
 * opens the file anew. A failed write loses only the log line, as logEvent() has stored the name
 * by then.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace vex {

// Keys of up to eight characters show nothing, since four would be half or more; "abcdefghij"
// gives "****ghij".
std::string maskedKey(const std::string& key) {
  if (key.size() <= 8) return "****";
  return "****" + key.substr(key.size() - 4);
}

namespace {

// One event per line, whatever the name holds.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would count as control characters;
    // the cast lets UTF-8 through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

class FileAnalytics final : public Analytics {
 public:
  FileAnalytics(const std::string& docsDir, std::size_t maxBytes)
      : path_(std::filesystem::path(docsDir) / "analytics.log"), maxBytes_(maxBytes) {}

  void start(const std::string& key) override {
    const std::string masked = maskedKey(key);
    logInfo("analytics: started with key " + masked);
    append("start key=" + masked);
  }

  void logEvent(const std::string& name) override {
    events_.push_back(name);
    append("event " + escaped(name));
  }

  const std::vector<std::string>& events() const override { return events_; }

 private:
  void append(const std::string& line) {
    rotateBefore(line.size() + 1);
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // Flushing brings out an error still held in the buffer before the check below.
    if (out) out.flush();
    if (!out && !warned_) {
      warned_ = true;
      logWarning("analytics: cannot write " + path_.string() + "; events are kept in memory only");
    }
  }

  // The old file goes to ".1" whole, replacing the one there: the newest
  // events are always kept, and at most two files' worth of them.
  void rotateBefore(std::size_t lineBytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    // With a limit of 100, 90 bytes plus a 10-byte line stay, plus 11 move the file. An empty file
    // stays put, so an overlong line is still written.
    if (ec || size == 0 || size + lineBytes <= maxBytes_) return;
    std::filesystem::path old = path_;
    old += ".1";
    std::filesystem::rename(path_, old, ec);
    if (ec && !warnedRotate_) {
      warnedRotate_ = true;
      logWarning("analytics: cannot move " + path_.string() + " aside: " + ec.message());
    }
  }

  std::filesystem::path path_;
  std::size_t maxBytes_;
  bool warnedRotate_ = false;
  std::vector<std::string> events_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<Analytics> makeFileAnalytics(const std::string& docsDir, std::size_t maxBytes) {
  return std::make_unique<FileAnalytics>(docsDir, maxBytes);
}

}  // namespace vex

/*
 * Keeps analytics events in memory and mirrors them to a log file under the given directory.
 * start() and logEvent() each build one line for append(), which opens and closes the file on each
 * call. The in-memory list holds names exactly as given, while the file gets their escaped form.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace vex {

// Up to 8 characters are hidden whole; "abcdefghij" becomes "****ghij".
std::string maskedKey(const std::string& key) {
  if (key.size() <= 8) return "****";
  return "****" + key.substr(key.size() - 4);
}

namespace {

// One event per line, whatever the name holds.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and pass for control characters without
    // this cast.
    const auto u = static_cast<unsigned char>(c);
    // Doubling keeps a literal backslash followed by n distinct from an escaped newline.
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
  explicit FileAnalytics(const std::string& docsDir)
      : path_(std::filesystem::path(docsDir) / "analytics.log") {}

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
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    if (out) out.flush();
    // One warning per object, however many writes fail.
    if (!out && !warned_) {
      warned_ = true;
      logWarning("analytics: cannot write " + path_.string() + "; events are kept in memory only");
    }
  }

  std::filesystem::path path_;
  std::vector<std::string> events_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<Analytics> makeFileAnalytics(const std::string& docsDir) {
  return std::make_unique<FileAnalytics>(docsDir);
}

}  // namespace vex

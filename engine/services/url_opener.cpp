/*
 * Judges a web address by cutting it by hand into scheme, user part, host and port; the recording
 * opener notes each request first, then counts it as opened if it passes.
 */
#include <algorithm>
#include <cctype>

#include "engine/services/services.h"

namespace vex {

bool isWebUrl(const std::string& url) {
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Compared as unsigned, since UTF-8 bytes could be negative as plain char and pass for control
    // characters.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t start = 0;
  if (lower.starts_with("http://")) {
    start = 7;
  } else if (lower.starts_with("https://")) {
    start = 8;
  } else {
    return false;
  }
  std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
  // The user part goes before the port is sought, as it may hold a colon: "user:pw@host:80" leaves
  // "host:80".
  if (const auto at = authority.rfind('@'); at != std::string::npos) {
    authority.erase(0, at + 1);
  }
  std::string host;
  std::string port;
  // A bracketed IPv6 host has colons of its own: "[::1]:8080" gives host "::1" and port "8080".
  if (authority.starts_with("[")) {
    const auto close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(1, close - 1);
    const std::string rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      port = rest.substr(1);
    }
  } else {
    const auto colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
  }
  if (host.empty()) return false;
  return std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool RecordingUrlOpener::open(const std::string& url) {
  requested_.push_back(url);
  if (!isWebUrl(url) || systemFails_) return false;
  opened_.push_back(url);
  return true;
}

std::unique_ptr<RecordingUrlOpener> makeRecordingUrlOpener() {
  return std::make_unique<RecordingUrlOpener>();
}

}  // namespace vex

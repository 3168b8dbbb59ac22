#include "game/promotion/server_replies.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vex::game {
namespace {

bool isAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A number the schedule can use: at most nine digits (some eleven days in
// milliseconds), so that no reply can make a timer wait for ever.
std::optional<double> wholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isDigit))
    return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::vector<SettingsPair> scanSettingsPairs(std::string_view body) {
  std::vector<SettingsPair> pairs;
  std::size_t i = 0;
  const std::size_t n = body.size();
  while (i < n) {
    if (!isAlnum(body[i])) {
      ++i;
      continue;
    }
    const std::size_t keyStart = i;
    while (i < n && isAlnum(body[i])) ++i;
    const std::size_t keyEnd = i;
    if (i >= n || body[i] != '=') continue;
    const std::size_t valueStart = ++i;
    while (i < n && isAlnum(body[i])) ++i;
    if (i == valueStart) continue;  // "key=" with nothing after: no pair
    pairs.emplace_back(std::string(body.substr(keyStart, keyEnd - keyStart)),
                       std::string(body.substr(valueStart, i - valueStart)));
  }
  return pairs;
}

int applyAdSettings(std::string_view body, AdSettings& settings) {
  AdSettings next = settings;
  int taken = 0;
  int timesTaken = 0;
  for (const auto& [key, value] : scanSettingsPairs(body)) {
    const bool isTime = key == "adsDisplayTime" || key == "adsHiddenTime";
    double* number = key == "adsDisplayTime"   ? &next.adsDisplayTime
                     : key == "adsHiddenTime"  ? &next.adsHiddenTime
                     : key == "primaryPercent" ? &next.primaryPercent
                                               : nullptr;
    if (number) {
      if (auto v = wholeNumber(value)) {
        *number = *v;
        ++taken;
        if (isTime) ++timesTaken;
      }
    } else if (key == "primaryAdNetwork") {
      next.primaryAdNetwork = value;
      ++taken;
    }
  }
  // A cycle of 0 (empty fields on the server) or a few milliseconds would run
  // every frame; an ad that is never hidden, or never shown, is a fair schedule.
  if (next.adsDisplayTime + next.adsHiddenTime < AdSettings::kMinCycle) {
    next.adsDisplayTime = settings.adsDisplayTime;
    next.adsHiddenTime = settings.adsHiddenTime;
    taken -= timesTaken;
  }
  settings = std::move(next);
  return taken;
}

std::optional<long> parseVersionCode(std::string_view body) {
  std::size_t begin = 0;
  std::size_t end = body.size();
  while (begin < end && isSpace(body[begin])) ++begin;
  while (end > begin && isSpace(body[end - 1])) --end;
  const std::string_view digits = body.substr(begin, end - begin);
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), isDigit))
    return std::nullopt;
  long code = 0;
  for (char c : digits) code = code * 10 + (c - '0');
  return code;
}

}  // namespace vex::game

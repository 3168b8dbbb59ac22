/*
 * Scans the raw page text for a quoted, non-empty href value without building a document; each
 * candidate is checked in place, and a near miss just moves the scan on by one character.
 */
#include "engine/services/html_links.h"

#include <cctype>

namespace vex {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isQuote(char c) { return c == '"' || c == '\''; }

bool startsWithHref(std::string_view text, std::size_t at) {
  static constexpr std::string_view kName = "href";
  // Needs at <= text.size(), or the unsigned subtraction wraps round.
  if (text.size() - at < kName.size()) return false;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != kName[i]) return false;
  }
  return true;
}

std::size_t skipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

}  // namespace

std::string firstHref(std::string_view html) {
  for (std::size_t at = 0; at < html.size(); ++at) {
    if (!startsWithHref(html, at)) continue;
    std::size_t p = skipSpaces(html, at + 4);
    if (p >= html.size() || html[p] != '=') continue;
    p = skipSpaces(html, p + 1);
    if (p >= html.size() || !isQuote(html[p])) continue;
    const std::size_t begin = p + 1;
    std::size_t end = begin;
    while (end < html.size() && !isQuote(html[end])) ++end;
    // With no closing quote left, no later attribute can close either.
    if (end == html.size()) return {};
    // An empty value has begin == end and falls through to the loop, so href="" href="a" returns
    // "a".
    if (end > begin) return std::string(html.substr(begin, end - begin));
    // An empty value: look on past it.
  }
  return {};
}

}  // namespace vex

#pragma once
// A local web page read into what the web popup draws: the body's colours and,
// in reading order, its pictures and runs of text, each with the link it sits
// in. The page is parsed by a real HTML parser (libgumbo), so that broken or
// unusual markup reads the way a browser would read it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

struct PageColour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const PageColour&) const = default;
};

struct PageItem {
  enum class Kind { Text, Picture };
  Kind kind = Kind::Text;
  std::string text;  ///< Text: white space collapsed to single spaces, trimmed
  std::string src;   ///< Picture: the file, as the page names it
  double width = 0;  ///< Picture: its width and height attributes (0: not given)
  double height = 0;
  std::string href;  ///< the link around the item ("" when none)
  bool operator==(const PageItem&) const = default;
};

struct HtmlPage {
  std::optional<PageColour> background;  ///< body bgcolor
  std::optional<PageColour> textColour;  ///< body text
  std::vector<PageItem> items;
  /// The href of the first link that holds an item; "" when none does.
  std::string firstLink() const;
};

/// A page is a few kilobytes; only this much of one is ever read.
inline constexpr std::size_t kMaxPageBytes = 256 * 1024;
/// Elements open inside each other deeper than this end the page there: the
/// parser's work grows with the depth at every tag.
inline constexpr int kMaxPageDepth = 256;

/// Reads a page: its first kMaxPageBytes, and of those only what lies before
/// the first tag that would open an element kMaxPageDepth deep. Head, scripts,
/// styles and comments show nothing; so does a picture without a src. Never
/// fails: any bytes give some page, in time and memory that grow with the
/// page's size alone.
HtmlPage parseHtmlPage(std::string_view html);

/// "#rgb" or "#rrggbb" (either case); nullopt for anything else.
std::optional<PageColour> parseHtmlColour(std::string_view text);

}  // namespace vex

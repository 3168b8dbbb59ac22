#include "engine/services/html_page.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace vex {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char* attribute(const GumboElement& e, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
  return a ? a->value : nullptr;
}

// A width or height attribute: its leading digits, as a browser reads "30px".
double pixels(const char* value) {
  if (!value) return 0;
  double v = 0;
  // Digits stop counting once the value reaches a million, which keeps it bounded: "30px" gives
  // 30, "12345678" gives 1234567 and "auto" gives 0.
  for (const char* p = value; *p >= '0' && *p <= '9' && v < 1e6; ++p) v = v * 10 + (*p - '0');
  return v;
}

// Tags that sit inside a line of text; any other element starts and ends a line.
bool isInline(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_B:
    case GUMBO_TAG_I:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_U:
    case GUMBO_TAG_S:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_IMG:
      return true;
    default:
      return false;
  }
}

bool showsNothing(GumboTag tag) {
  return tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE ||
         tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_NOSCRIPT || tag == GUMBO_TAG_TITLE;
}

class Reader {
 public:
  explicit Reader(HtmlPage& page) : page_(page) {}

  // Depth first, in document order, with a stack of our own: a page nested
  // ten thousand deep must not run the call stack out.
  void read(const GumboNode* root) {
    struct Visit {
      const GumboNode* node;
      std::string href;
    };
    std::vector<Visit> stack{{root, ""}};
    while (!stack.empty()) {
      Visit v = std::move(stack.back());
      stack.pop_back();
      const GumboNode* n = v.node;
      if (!n) {  // the end of an element that ends a line
        breakText();
        continue;
      }
      if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_CDATA ||
          n->type == GUMBO_NODE_WHITESPACE) {
        addText(n->v.text.text, v.href);
        continue;
      }
      const GumboVector* children = nullptr;
      if (n->type == GUMBO_NODE_DOCUMENT) {
        children = &n->v.document.children;
      } else if (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE) {
        const GumboElement& e = n->v.element;
        if (showsNothing(e.tag)) continue;
        if (e.tag == GUMBO_TAG_BODY) readBody(e);
        if (e.tag == GUMBO_TAG_A) {
          // An inner link replaces the one inherited from outside; an anchor without href keeps
          // it.
          if (const char* href = attribute(e, "href")) v.href = href;
        }
        if (e.tag == GUMBO_TAG_IMG) {
          addPicture(e, v.href);
          continue;
        }
        if (!isInline(e.tag)) {
          breakText();
          // The null marker lies below the children on the stack, so it pops after all of them.
          // Text a, a div holding b, then text c thus become three runs, not one.
          stack.push_back({nullptr, ""});
        }
        children = &e.children;
      }
      if (!children) continue;  // comments
      // Pushed last to first, so the first child ends on top and is read next.
      for (unsigned i = children->length; i-- > 0;)
        stack.push_back({static_cast<const GumboNode*>(children->data[i]), v.href});
    }
  }

 private:
  void readBody(const GumboElement& body) {
    // A colour that does not parse leaves the field unset.
    if (const char* bg = attribute(body, "bgcolor")) page_.background = parseHtmlColour(bg);
    if (const char* text = attribute(body, "text")) page_.textColour = parseHtmlColour(text);
  }

  void addPicture(const GumboElement& img, const std::string& href) {
    const char* src = attribute(img, "src");
    // Leaving before openText_ is cleared lets the text on both sides of such a picture join into
    // one run.
    if (!src || !*src) return;
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.src = src;
    item.width = pixels(attribute(img, "width"));
    item.height = pixels(attribute(img, "height"));
    item.href = href;
    page_.items.push_back(std::move(item));
    openText_ = false;
  }

  void breakText() { openText_ = false; }

  // A run of text goes on across inline tags while the link stays the same;
  // its white space is collapsed once the page is read.
  void addText(const char* text, const std::string& href) {
    if (continuing(href)) {
      page_.items.back().text += text;
      return;
    }
    PageItem item;
    item.text = text;
    item.href = href;
    page_.items.push_back(std::move(item));
    openText_ = true;
  }

  bool continuing(const std::string& href) const {
    // The empty test must come before back(), which needs at least one item.
    return openText_ && !page_.items.empty() && page_.items.back().kind == PageItem::Kind::Text &&
           page_.items.back().href == href;
  }

  HtmlPage& page_;
  bool openText_ = false;
};

// White space collapsed to single spaces and trimmed, as a browser shows text.
std::string collapsed(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (isSpace(c)) {
      space = true;
      continue;
    }
    // A pending space is written only when another character follows it and something came before,
    // so both ends come out trimmed: " a  b " gives "a b".
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Elements that never hold others, so never deepen the page.
bool isVoid(std::string_view name) {
  for (std::string_view v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                             "meta", "param", "source", "track", "wbr"})
    if (name == v) return true;
  return false;
}

// The page up to the first tag that would open an element kMaxPageDepth deep,
// by a count of the tags that open and close elements. It runs ahead of the
// real parser and may read a page as deeper than it is, never as shallower:
// a page cut here is at least that deep somewhere.
std::string_view withinDepth(std::string_view html) {
  int depth = 0;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    const std::size_t at = i++;
    if (html.substr(at, 4) == "<!--") {
      const std::size_t end = html.find("-->", at + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const bool closing = i < html.size() && html[i] == '/';
    if (closing) ++i;
    if (i >= html.size() || !isLetter(html[i])) continue;
    std::string name;
    while (i < html.size() && (isLetter(html[i]) || (html[i] >= '0' && html[i] <= '9')))
      name += lower(html[i++]);
    const std::size_t end = html.find('>', i);
    if (end == std::string_view::npos) break;
    i = end + 1;
    if (closing) {
      depth = std::max(0, depth - 1);
      continue;
    }
    if (isVoid(name) || html[end - 1] == '/') continue;
    if (++depth >= kMaxPageDepth) return html.substr(0, at);
    // Script and style hold text, not tags.
    if (name == "script" || name == "style") {
      const std::size_t close = html.find("</", i);
      if (close == std::string_view::npos) break;
      i = close;
    }
  }
  return html;
}

}  // namespace

std::optional<PageColour> parseHtmlColour(std::string_view text) {
  // The length test comes first: it keeps text[0] in range for an empty string and the digits
  // within the six slots of d.
  if (text.size() != 4 && text.size() != 7) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  int d[6];
  const std::size_t n = text.size() - 1;
  for (std::size_t i = 0; i < n; ++i) {
    d[i] = hexDigit(text[i + 1]);
    if (d[i] < 0) return std::nullopt;
  }
  auto channel = [&](int i) {
    // One digit is doubled, as 17 is 16 + 1: "#f80" gives 255, 136, 0, while "#ff8000" gives 255,
    // 128, 0.
    return static_cast<std::uint8_t>(n == 3 ? d[i] * 17 : d[2 * i] * 16 + d[2 * i + 1]);
  };
  return PageColour{channel(0), channel(1), channel(2)};
}

std::string HtmlPage::firstLink() const {
  for (const PageItem& item : items) {
    if (!item.href.empty()) return item.href;
  }
  return {};
}

HtmlPage parseHtmlPage(std::string_view html) {
  HtmlPage page;
  html = withinDepth(html.substr(0, kMaxPageBytes));
  // No parse error is kept: nothing reads them, and each one copies the whole
  // stack of open elements.
  static const GumboOptions options = [] {
    GumboOptions o = kGumboDefaultOptions;
    o.max_errors = 0;
    return o;
  }();
  std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> out(
      gumbo_parse_with_options(&options, html.data(), html.size()),
      [](GumboOutput* o) { gumbo_destroy_output(&options, o); });
  if (!out) return page;
  Reader(page).read(out->document);
  for (PageItem& item : page.items) item.text = collapsed(item.text);
  std::erase_if(page.items, [](const PageItem& item) {
    return item.kind == PageItem::Kind::Text && item.text.empty();
  });
  return page;
}

}  // namespace vex

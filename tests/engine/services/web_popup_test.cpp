// The engine's own web popup: a local page read with a real HTML parser and
// drawn in the popup's rectangle, asking its listener before every load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/services/drawn_web_popup.h"
#include "engine/services/html_page.h"
#include "engine/services/services.h"
#include "support/harness.h"

namespace vex {
namespace {

using Kind = PageItem::Kind;

// Text carries no source and a size of 0 by 0, so a case compares equal only if the parser leaves
// those fields empty too.
PageItem text(std::string t, std::string href = "") {
  return {Kind::Text, std::move(t), "", 0, 0, std::move(href)};
}
// An empty href means the picture lies in no link.
PageItem picture(std::string src, double w, double h, std::string href = "") {
  return {Kind::Picture, "", std::move(src), w, h, std::move(href)};
}

TEST(HtmlPage, ReadsPicturesAndTextInOrderWithTheirLinks) {
  struct Case {
    const char* what;
    std::string html;
    std::vector<PageItem> items;
  };
  // Each case lists the complete result, so a stray empty item fails as surely as a missing one.
  // In the link case the closing tag ends the link even though the paragraph inside it is still
  // open, which leaves "out" without an href.
  const Case cases[] = {
      {"white space collapses across inline tags",
       "<body><a href='https://a.example/'>  More <b>bow</b>\n\n fun </a></body>",
       {text("More bow fun", "https://a.example/")}},
      {"a picture splits the text; sizes read as a browser reads them",
       "<p>left<img src='fish.png' width='40px' height=32>right</p>",
       {text("left"), picture("fish.png", 40, 32), text("right")}},
      {"a link ends where its element ends, unclosed or not",
       "<a href=x.html>in<p>still in</a> out",
       {text("in", "x.html"), text("still in", "x.html"), text("out")}},
      {"lines end at block elements and breaks",
       "<div>one</div>two<br>three",
       {text("one"), text("two"), text("three")}},
      {"head, scripts, styles and comments show nothing",
       "<head><title>T</title><style>a{}</style></head><body><script>var a='<b>';</script>"
       "<!-- hidden -->shown</body>",
       {text("shown")}},
      {"a picture without a source is nothing; entities are decoded",
       "<img alt=x><img src=''>Fish &amp; chips",
       {text("Fish & chips")}},
      {"nothing at all", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHtmlPage(c.html).items, c.items) << c.what;
}

TEST(HtmlPage, ColoursComeFromTheBodyAndBadOnesAreLeftOut) {
  const HtmlPage page = parseHtmlPage("<body bgcolor='#8FD8ff' text='#123'>x</body>");
  // Six digits are read in pairs, 8F D8 ff, in either case of letter; three digits are each
  // doubled, so #123 becomes 11 22 33.
  EXPECT_EQ(page.background, (PageColour{0x8f, 0xd8, 0xff}));
  EXPECT_EQ(page.textColour, (PageColour{0x11, 0x22, 0x33}));
  // In turn: a colour name, five digits, letters that are not hexadecimal, nothing, a missing hash
  // and eight digits.
  for (const char* bad : {"red", "#12345", "#ggg", "", "8fd8ff", "#8fd8ff00"})
    EXPECT_FALSE(parseHtmlColour(bad)) << bad;
  // A bad colour leaves the field unset rather than black, so a caller can tell it from a colour
  // the page really gave.
  EXPECT_FALSE(parseHtmlPage("<body bgcolor=blue>").background);
}

TEST(HtmlPage, HugeAttributesAndDeepNestingAreReadWithoutTrouble) {
  // 100 KB in a single attribute, first in one that is ignored and then in the href itself, which
  // must come back uncut.
  const std::string longValue(100 * 1024, 'x');
  EXPECT_EQ(parseHtmlPage("<a title=\"" + longValue + "\" href='ads.html'>ad</a>").firstLink(),
            "ads.html");
  EXPECT_EQ(parseHtmlPage("<a href=\"" + longValue + "\">ad</a>").firstLink(), longValue);
  std::string deep;
  // Each round leaves its div open, so the final link lies under 200 of them. The p in the comment
  // opens nothing, and the closing tag after it has no match in the source.
  for (int i = 0; i < 200; ++i) deep += "<div><br><img src=x.png/><!-- <p> --></p>";
  deep += "<a href='deep.html'>bottom</a>";
  EXPECT_EQ(parseHtmlPage(deep).firstLink(), "deep.html");
  // A page without links gives an empty string, not an error.
  EXPECT_EQ(parseHtmlPage("<p>no link here</p>").firstLink(), "");
}

// Every open element makes the parser's work at each later tag grow: a page
// ends where it would open one kMaxPageDepth deep, and past kMaxPageBytes.
TEST(HtmlPage, APageEndsAtTheDepthAndSizeLimits) {
  struct Case {
    const char* what;
    std::string html;
    std::vector<PageItem> items;
  };
  // Puts one link ahead of the repeated tags and the given content after them. The "top" item then
  // proves that reaching a limit keeps what was read before it, and the "late" item tells whether
  // reading got past the tags.
  auto nested = [](int depth, const std::string& open, const std::string& inside) {
    std::string html = "<a href='top.html'>top</a>";
    for (int i = 0; i < depth; ++i) html += open;
    return html + inside;
  };
  const std::string lateLink = "<a href='late.html'>late</a>";
  // "<p>kept" is 7 bytes, so with this padding the next tag starts at kMaxPageBytes + 2, just
  // beyond the limit. The padding is white space and collapses out of the text.
  const std::string pad(kMaxPageBytes - 5, ' ');
  // The limit is on elements open at once, not on tags: 20000 open divs end the page, while 20000
  // that close again do not. The case within the depth stays four short because the link opens a
  // level of its own. In the comment case the nested page brings a second "top" link, which must
  // not show up.
  const Case cases[] = {
      {"twenty thousand open divs", nested(20000, "<div>", lateLink), {text("top", "top.html")}},
      {"just within the depth",
       nested(kMaxPageDepth - 4, "<div>", lateLink),
       {text("top", "top.html"), text("late", "late.html")}},
      {"closed again, any number",
       nested(20000, "<div></div>", lateLink),
       {text("top", "top.html"), text("late", "late.html")}},
      {"tags in a comment or a script open nothing",
       nested(1,
              "<script>" + std::string(3000, '<') + "p>" + "</script><!--" +
                  nested(3000, "<b>", "") + "-->",
              lateLink),
       {text("top", "top.html"), text("late", "late.html")}},
      {"past the size limit", "<p>kept" + pad + "<p>dropped", {text("kept")}},
  };
  // Comparing whole lists also catches a page cut too early, not just one read too far.
  for (const Case& c : cases) EXPECT_EQ(parseHtmlPage(c.html).items, c.items) << c.what;
}

class DrawnWebPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    popup_ = makeDrawnWebPopup(h_.engine->display(), opener_, h_.engine->frameListeners(),
                               h_.engine->background(), test::resourceDir().string());
    // Text written as a plain box one point wide per letter, so a test can see it.
    popup_->setTextDrawer([this](const std::string& t) -> DisplayObjectPtr {
      written_.push_back(t);
      auto r = h_.engine->display().newRect(nullptr, 0, 0, static_cast<double>(t.size()), 10);
      return r;
    });
  }

  /// A fresh popup over the pages in `res`, its text written as boxes 50 wide.
  void usePagesFrom(const test::TempDir& res) {
    // The text drawer belongs to the popup object, so a new popup needs its own. The fixed width
    // of 50 makes the drawn size independent of the text.
    popup_ = makeDrawnWebPopup(h_.engine->display(), opener_, h_.engine->frameListeners(),
                               h_.engine->background(), res.path().string());
    popup_->setTextDrawer([this](const std::string& t) -> DisplayObjectPtr {
      written_.push_back(t);
      return h_.engine->display().newRect(nullptr, 0, 0, 50, 10);
    });
  }

  /// Shows `page` (a resource) at the ad strip's place, answering every question with
  /// `allow`, and runs the frame that draws it.
  void show(const std::string& page, bool allow = true) {
    // The strip starts 2 above the top of the content and ends at y = 48. Each question is
    // recorded before it is answered, so refused loads appear in asked_ as well.
    popup_->show(page, {40, -2, 320, 50}, [this, allow](const std::string& url) {
      asked_.push_back(url);
      return allow;
    });
    h_.drive.frames(1);
  }

  // The order of these members matters: popup_ is built from the harness and the opener, and being
  // declared after them it is destroyed first, while both still exist.
  test::EngineHarness h_;
  RecordingUrlOpener opener_;
  std::unique_ptr<WebPopup> popup_;
  std::vector<std::string> asked_;
  std::vector<std::string> written_;
};

TEST_F(DrawnWebPopupTest, TheBannerPageShowsItsPictureAndTextAndATapOpensItsLink) {
  show("ads.html");
  ASSERT_TRUE(popup_->isShowing());
  auto picture = h_.drive.find("webPopupPicture");
  ASSERT_TRUE(picture);
  // Searching backwards from position 0 tests for a prefix, so whatever follows "ad_fish" in the
  // file name is left open.
  EXPECT_EQ(std::dynamic_pointer_cast<Image>(picture)->texture()->file.rfind("ad_fish", 0), 0u);
  EXPECT_EQ(written_, std::vector<std::string>{"More bow-and-arrow fun: tap to play!"});
  // Everything lies inside the strip.
  const Rect strip = h_.drive.find("webPopup")->contentBounds();
  EXPECT_NEAR(strip.x, 40, 0.01);
  EXPECT_NEAR(strip.w, 320, 0.01);
  for (const char* name : {"webPopupPicture", "webPopupText"}) {
    const Rect r = h_.drive.find(name)->contentBounds();
    EXPECT_GE(r.x, strip.x) << name;
    EXPECT_LE(r.x + r.w, strip.x + strip.w) << name;
  }

  // The point is 10 in from the strip's left edge.
  h_.drive.tap(50, 20);  // the page is one link all over: even its margin opens it
  // The link goes through the same listener as the page did, and only then to the opener. The
  // popup keeps showing its page, since a web address is not loaded into it.
  EXPECT_EQ(asked_, (std::vector<std::string>{"ads.html", "https://vexwings.example.com/games/"}));
  EXPECT_EQ(opener_.opened(), std::vector<std::string>{"https://vexwings.example.com/games/"});
  EXPECT_TRUE(popup_->isShowing());
}

TEST_F(DrawnWebPopupTest, TheListenerDecidesEveryLoad) {
  // A refusal of the very first load means no popup at all, with the listener asked just once.
  show("ads.html", false);
  EXPECT_FALSE(popup_->isShowing()) << "the page's own load was refused";
  EXPECT_EQ(asked_, std::vector<std::string>{"ads.html"});

  test::TempDir res;
  // The link is relative, so it names another page in the same directory.
  ASSERT_TRUE(writeFileAtomically(res / "one.html", "<a href='two.html'>next</a>"));
  ASSERT_TRUE(writeFileAtomically(res / "two.html", "<p>second page, no link</p>"));
  usePagesFrom(res);
  written_.clear();
  asked_.clear();
  show("one.html");
  // x = 200 is the middle of the strip, which runs from 40 to 360.
  h_.drive.tap(200, 20);  // an allowed local page loads in the popup itself
  h_.drive.tap(200, 20);  // and a page with no link takes the tap and asks nothing
  EXPECT_EQ(asked_, (std::vector<std::string>{"one.html", "two.html"}));
  // Each page's text is written once: the tap on the second page does not draw it again.
  EXPECT_EQ(written_, (std::vector<std::string>{"next", "second page, no link"}));
  // A local page stays in the popup and must never reach the opener, not even as a request.
  EXPECT_TRUE(opener_.requested().empty());
}

TEST_F(DrawnWebPopupTest, ItFloatsAboveWhatIsMadeAfterItAndGoesWhenHidden) {
  show("ads.html");
  // Made after the popup, so it lies in front until the next frame raises the popup again; hence
  // the frame before the tap.
  auto cover = h_.engine->display().newRect(nullptr, 0, 0, 480, 320);
  bool coverTouched = false;
  // The assignment yields true, so the handler both notes the touch and claims it.
  cover->onTouch = [&](const TouchEvent&) { return coverTouched = true; };
  h_.drive.frames(1);
  EXPECT_EQ(h_.engine->display().stage()->children().back(), h_.drive.find("webPopup"));
  h_.drive.tap(200, 20);
  EXPECT_FALSE(coverTouched);
  EXPECT_EQ(opener_.opened().size(), 1u);

  // Counted while the popup is up. Hiding must give back exactly the one frame listener it holds,
  // or each popup shown would leave one running.
  const int listeners = h_.engine->frameListeners().count();
  popup_->hide();
  EXPECT_FALSE(popup_->isShowing());
  EXPECT_FALSE(h_.drive.find("webPopup"));
  EXPECT_EQ(h_.engine->frameListeners().count(), listeners - 1);
  // The same point as before now reaches the cover, so nothing invisible is left behind to catch
  // touches.
  h_.drive.tap(200, 20);
  EXPECT_TRUE(coverTouched);
}

TEST_F(DrawnWebPopupTest, APageIsReadAwayFromTheFrameAndDrawnInTheNextOne) {
  // With no listener there is nobody to ask, and the page loads.
  popup_->show("ads.html", {40, -2, 320, 50}, nullptr);
  EXPECT_TRUE(popup_->isShowing()) << "it shows while its page is read";
  EXPECT_FALSE(h_.drive.find("webPopup")) << "nothing is parsed inside show()";
  h_.drive.frames(1);
  EXPECT_TRUE(h_.drive.find("webPopupPicture"));

  // Hidden, or given another page, before the frame: the old page is never drawn.
  popup_->hide();
  // Shown and hidden again before any frame runs: the page still being read must be dropped, not
  // drawn when it arrives.
  popup_->show("ads.html", {40, -2, 320, 50}, nullptr);
  popup_->hide();
  h_.drive.frames(1);
  EXPECT_FALSE(popup_->isShowing());
  EXPECT_FALSE(h_.drive.find("webPopup"));
  // The ads page drawn above has already written its text.
  written_.clear();
  test::TempDir res;
  ASSERT_TRUE(writeFileAtomically(res / "one.html", "<p>one</p>"));
  ASSERT_TRUE(writeFileAtomically(res / "two.html", "<p>two</p>"));
  usePagesFrom(res);
  popup_->show("one.html", {40, -2, 320, 50}, nullptr);
  // The second show replaces the first while that one is still pending, so just one text is
  // written and one popup stands on the stage.
  popup_->show("two.html", {40, -2, 320, 50}, nullptr);
  h_.drive.frames(1);
  EXPECT_EQ(written_, std::vector<std::string>{"two"});
  EXPECT_EQ(h_.drive.findAll("webPopup").size(), 1u);
}

TEST_F(DrawnWebPopupTest, AMissingPageShowsNothing) {
  // Capturing starts before the page is shown, so the message about the missing file cannot be
  // missed. That message must name the page.
  test::LogCapture log;
  show("no-such-page.html");
  EXPECT_FALSE(popup_->isShowing());
  EXPECT_TRUE(log.contains("no-such-page.html"));
}

}  // namespace
}  // namespace vex

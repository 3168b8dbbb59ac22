// The desktop web popup: the first link of a local page, found in one pass
// over its text, is what a tap on the strip asks about and opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/services/desktop_web_popup.h"
#include "engine/services/html_links.h"
#include "engine/services/services.h"
#include "support/harness.h"

namespace vex {
namespace {

const std::string kLongValue(100 * 1024, 'x');

TEST(HtmlLinks, FindsTheFirstQuotedHrefInAnyCase) {
  struct Case {
    std::string html;
    std::string link;
  };
  const Case cases[] = {
      {R"(<a href="https://a.example/">a</a><a href="https://b.example/">)", "https://a.example/"},
      {"<A HREF = \n 'https://a.example/x?y=1'>", "https://a.example/x?y=1"},
      {R"(<a href="">empty</a> <a href="ads.html">)", "ads.html"},
      {R"(<a href=https://bare.example/> <a href="q.html">)", "q.html"},
      {R"(<a hre="no.html"> hrefs <a href ="yes.html">)", "yes.html"},
      {R"(<a href="half-open)", ""},
      {"<p>no link here</p>", ""},
      {"", ""},
      {"href", ""},
      {"href=", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(firstHref(c.html), c.link) << c.html;
}

TEST(HtmlLinks, AHundredKilobyteAttributeCostsOnlyItsLength) {
  EXPECT_EQ(firstHref("<a href=\"" + kLongValue + "\">"), kLongValue);
  EXPECT_EQ(firstHref("<a title=\"" + kLongValue + "\" href='ads.html'>"), "ads.html");
  EXPECT_EQ(firstHref("<a href=\"" + kLongValue), "");
  std::string manyOpenHrefs;
  for (int i = 0; i < 20000; ++i) manyOpenHrefs += "href=";
  EXPECT_EQ(firstHref(manyOpenHrefs), "");
}

class DesktopWebPopupTest : public ::testing::Test {
 protected:
  /// Shows `html` as the local page, taps the middle of its strip and returns
  /// what the listener was asked, the page's own load first.
  std::vector<std::string> showAndTap(const std::string& html) {
    EXPECT_TRUE(writeFileAtomically(res_ / "page.html", html));
    auto popup = makeDesktopWebPopup(h_.engine->display(), opener_, res_.path().string());
    std::vector<std::string> asked;
    popup->show("page.html", {100, 100, 200, 40}, [&](const std::string& url) {
      asked.push_back(url);
      return true;
    });
    EXPECT_TRUE(popup->isShowing());
    h_.drive.tap(200, 120);
    popup->hide();
    return asked;
  }

  test::EngineHarness h_;
  test::TempDir res_;
  RecordingUrlOpener opener_;
};

TEST_F(DesktopWebPopupTest, ATapOpensTheLinkBehindAHundredKilobyteAttribute) {
  const std::string page = "<a title=\"" + kLongValue + "\" href=\"https://ads.example/b\">ad</a>";
  EXPECT_EQ(showAndTap(page), (std::vector<std::string>{"page.html", "https://ads.example/b"}));
  EXPECT_EQ(opener_.opened(), std::vector<std::string>{"https://ads.example/b"});
}

TEST_F(DesktopWebPopupTest, APageWithNoLinkTakesTheTapAndOpensNothing) {
  EXPECT_EQ(showAndTap("<p>" + kLongValue + "</p>"), std::vector<std::string>{"page.html"});
  EXPECT_TRUE(opener_.requested().empty());
}

}  // namespace
}  // namespace vex

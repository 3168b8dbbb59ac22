/*
 * Checks three small services: the table of device profiles, the test for web addresses, and the
 * URL openers that rely on such a test. Profiles are looked up by exact id and compared field by
 * field. Addresses are run through a table of accepted and refused forms. The recording opener
 * shows what was asked for and what was opened, while the desktop opener is given addresses it
 * must refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/desktop_services.h"
#include "engine/core/log.h"
#include "engine/services/services.h"

namespace vex {
namespace {

TEST(DeviceProfiles, KnownProfiles) {
  struct Case {
    const char* id;
    const char* platform;
    const char* model;
    int w, h;
  };
  const Case cases[] = {
      {"desktop", "Linux", "PC", 960, 640},
      {"android", "Android", "Nexus One", 800, 480},
      {"iphone", "iPhone OS", "iPhone", 1136, 640},
      {"ipad", "iPhone OS", "iPad", 2048, 1536},
  };
  std::vector<std::string> ids;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ids.push_back(c.id);
    const DeviceProfile* p = findDeviceProfile(c.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, c.id);
    EXPECT_EQ(p->platformName, c.platform);
    EXPECT_EQ(p->model, c.model);
    EXPECT_EQ(p->pixelWidth, c.w);
    EXPECT_EQ(p->pixelHeight, c.h);
    EXPECT_GT(p->pixelWidth, p->pixelHeight);  // landscape
  }
  // The ids are compared as a list, so a new profile, or a change of order, needs the same change
  // in the table above.
  EXPECT_EQ(deviceProfileIds(), ids);
  EXPECT_EQ(findDeviceProfile("iPad"), nullptr);  // ids are exact
  EXPECT_EQ(findDeviceProfile(""), nullptr);
}

// The refused rows cover other schemes, a missing host, a port that is not a number, an unclosed
// IPv6 bracket, and blanks or line breaks inside the address.
TEST(WebUrls, OnlyAbsoluteHttpAndHttpsWithAHost) {
  const std::pair<const char*, bool> cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1#top", true},
      {"HTTPS://Example.com/", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://[::1]:80/", true},
      {"http://user@example.com/", true},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"itms-apps://itunes.apple.com/app/id1", false},
      {"example.com", false},
      {"http:/example.com", false},
      {"http://", false},
      {"http:///path", false},
      {"http://:80/", false},
      {"http://host:port/", false},
      {"http://[::1/", false},
      {"http://exa mple.com/", false},
      {"http://example.com/\nSet-Cookie", false},
      {"", false},
  };
  for (auto [url, web] : cases) EXPECT_EQ(isWebUrl(url), web) << url;
}

TEST(UrlOpeners, RecordingOneOpensOnlyWebAddresses) {
  auto opener = makeRecordingUrlOpener();
  EXPECT_TRUE(opener->open("https://example.com/game"));
  EXPECT_FALSE(opener->open("market://details?id=vexwings"));
  // From here a valid web address also fails, as if the system could not open it.
  opener->setSystemFails(true);
  EXPECT_FALSE(opener->open("https://example.com/other"));
  EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.com/game"});
  // All three requests are recorded, including the refused one and the failed one, while opened()
  // keeps just the success.
  EXPECT_EQ(opener->requested().size(), 3u);
}

TEST(UrlOpeners, DesktopOneRefusesOtherSchemes) {
  // Only the refusals can run here: a web address would start a browser.
  auto opener = makeDesktopUrlOpener();
  std::vector<std::string> warnings;
  LogSink old = setLogSink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  EXPECT_FALSE(opener->open("file:///etc/passwd"));
  EXPECT_FALSE(opener->open("javascript:alert(1)"));
  // The sink refers to the local warnings list, so the old sink must be back before this test
  // returns.
  setLogSink(std::move(old));
  EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace
}  // namespace vex

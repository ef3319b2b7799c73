// The about group: a feed served from 127.0.0.1 turns the check button into the download
// button, and the addresses the buttons hand to the desktop.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <vector>

#include "app/ui/settings_view.h"
#include "app/update_check.h"
#include "local_http_server.h"
#include "page_window.h"

namespace tavrin::app {
namespace {

using tavrin::test::HttpAnswer;
using tavrin::test::LocalHttpServer;

constexpr const char* kAppImage = "https://example.test/Tavrin-0.1.0-x86_64.AppImage";

struct AboutGroup : test::PageWindow {
  AboutGroup() : PageWindow(buildSettingsView) {}

  // A check against the local feed that waits for `go` before it asks.
  UpdateChecker localCheck(const std::string& url, std::latch& go) {
    return [this, url, &go](std::stop_token token) {
      ++checks;
      go.wait();
      return CheckForUpdatesFromURLs(token, nullptr, {url});
    };
  }

  std::atomic<int> checks{0};
};

TEST_F(AboutGroup, FoundUpdateOffersItsDownload) {
  LocalHttpServer server({{"/tavrin/version.json",
                           {.body = std::string(R"({"version":" v0.1.0 ","platforms":)") +
                                    R"({"linux-amd64":{"url":")" + kAppImage + R"("}}})"}}});
  host.Frame();
  EXPECT_EQ(host.TextOf("settings-check-text"), "Check Updates");
  EXPECT_FALSE(host.Exists("settings-update-badge"));

  std::latch go(1);
  checkUpdatesAsync(*app, localCheck(server.URL("/tavrin/version.json"), go));
  host.Frame();
  EXPECT_EQ(host.TextOf("settings-check-text"), "Checking...");
  Click("settings-check-btn");  // a second click during the check starts nothing
  go.count_down();
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(server.RequestCount(), 1);
  EXPECT_EQ(app->toastMsg, "New version v0.1.0 available \u2014 click to download");

  host.Frame();
  EXPECT_EQ(host.LabelOf("settings-update-badge"), "v0.1.0 available");
  EXPECT_EQ(host.TextOf("settings-download-text"), "Download v0.1.0");
  EXPECT_FALSE(host.Exists("settings-check-btn"));
  Click("settings-download-btn");
  ASSERT_TRUE(desktop.PumpUntil([&] { return !desktop.shownURIs.empty(); }));
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{kAppImage});
}

TEST_F(AboutGroup, FailedCheckSaysSoAndKeepsAnEarlierFind) {
  LocalHttpServer server({{"/elsewhere", HttpAnswer{}}});
  UpdateInfo earlier;
  earlier.Version = "0.2.0";
  app->availableUpdate = std::make_shared<const UpdateInfo>(earlier);
  std::latch go(0);
  checkUpdatesAsync(*app, localCheck(server.URL("/missing"), go));
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(app->toastMsg, "Update check failed. Visit website to check.");
  host.Frame();
  EXPECT_EQ(host.TextOf("settings-download-text"), "Download v0.2.0");
  Click("settings-download-btn");  // no address in the feed: the home page
  ASSERT_TRUE(desktop.PumpUntil([&] { return !desktop.shownURIs.empty(); }));
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{std::string(ProductHomePage())});
}

TEST_F(AboutGroup, WebsiteButtonOpensTheHomePage) {
  host.Frame();
  Click("settings-website-btn");
  ASSERT_TRUE(desktop.PumpUntil([&] { return !desktop.shownURIs.empty(); }));
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{std::string(ProductHomePage())});
}

}  // namespace
}  // namespace tavrin::app

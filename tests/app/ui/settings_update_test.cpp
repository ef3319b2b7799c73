// The about group: a feed served from 127.0.0.1 turns the check button into the download
// button, and the addresses the buttons hand to the desktop's opener.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>

#include "app/ui/settings_view.h"
#include "app/update_check.h"
#include "local_http_server.h"
#include "page_window.h"
#include "support/files.h"
#include "support/scoped.h"

namespace tavrin::app {
namespace {

using tavrin::test::HttpAnswer;
using tavrin::test::LocalHttpServer;

constexpr const char* kAppImage = "https://example.test/Tavrin-0.1.0-x86_64.AppImage";

// Without a window the opener goes straight to the desktop's commands; a "gio" of the test's
// own records the address it is handed.
struct AboutGroup : test::PageWindow {
  AboutGroup() : PageWindow(buildSettingsView) {
    desktop.windowOpen = false;
    tavrin::test::writeFile(bin / "gio",
                            "#!/bin/sh\nprintf '%s' \"$2\" > " + opened + ".part && /bin/mv " +
                                opened + ".part " + opened + "\n",
                            0755);
  }

  // A check against the local feed that waits for `go` before it asks.
  UpdateChecker localCheck(const std::string& url, std::latch& go) {
    return [this, url, &go](std::stop_token token) {
      ++checks;
      go.wait();
      return CheckForUpdatesFromURLs(token, nullptr, {url});
    };
  }

  // The address the opener was started with (links open from the program's queue, as the main
  // loop runs it); empty when it was not started within seconds.
  std::string openedAddress() {
    desktop.PumpUntil([&] { return tavrin::test::exists(opened); }, std::chrono::seconds(5));
    return tavrin::test::readFile(opened);
  }

  std::atomic<int> checks{0};
  tavrin::test::TempDir bin;
  const std::string opened = bin / "opened";
  tavrin::test::ScopedEnv path{"PATH", bin.path().c_str()};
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
  EXPECT_EQ(openedAddress(), kAppImage);
}

TEST_F(AboutGroup, FailedCheckSaysSoAndKeepsAnEarlierFind) {
  LocalHttpServer server({{"/elsewhere", HttpAnswer{}}});
  UpdateInfo earlier;
  earlier.Version = "0.2.0";
  app->availableUpdate = std::make_shared<const UpdateInfo>(earlier);
  std::latch go(0);
  checkUpdatesAsync(*app, localCheck(server.URL("/missing"), go));
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(app->toastMsg,
            "Update check failed: the update server reported an error. Try again later.");
  host.Frame();
  EXPECT_EQ(host.TextOf("settings-download-text"), "Download v0.2.0");
  Click("settings-download-btn");  // no address in the feed: the home page
  EXPECT_EQ(openedAddress(), ProductHomePage());
}

TEST_F(AboutGroup, WebsiteButtonOpensTheHomePage) {
  host.Frame();
  Click("settings-website-btn");
  EXPECT_EQ(openedAddress(), ProductHomePage());
}

}  // namespace
}  // namespace tavrin::app

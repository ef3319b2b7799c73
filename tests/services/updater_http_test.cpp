/*
 * Runs the update check over HTTP against a server inside the test. `check` builds a client with a
 * time limit and passes it the addresses, which are tried in order until one gives a usable feed;
 * if none does, the last error is returned. The server's request count and recorded headers show
 * what was really sent. The built-in addresses are only inspected as text and never contacted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "local_http_server.h"
#include "services/updater.h"

namespace tavrin {
namespace {

using test::HttpAnswer;
using test::LocalHttpServer;
using Clock = std::chrono::steady_clock;

// Lists a build for linux-amd64 alone, so the check of DownloadURL holds when the tests run on
// that platform.
const std::string kProductFeed =
    R"({"version":"v3.2.1","platforms":{"linux-amd64":{"url":"https://x/t.AppImage"}}})";

// A valid feed padded with blanks to exactly `size` bytes.
std::string paddedFeed(size_t size) {
  // The blanks go right after the opening brace, where JSON allows them. `size` must be at least
  // the 17 bytes of the bare document, or the unsigned subtraction would wrap.
  std::string doc = R"({"version":"7.0"})";
  doc.insert(1, size - doc.size(), ' ');
  return doc;
}

Result<UpdateInfo> check(const std::vector<std::string>& urls,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10),
                         std::stop_token token = {}) {
  const UpdateHttpClient client{timeout};
  return CheckForUpdatesFromURLs(token, &client, urls);
}

TEST(UpdateCheck, FallsBackUntilAnEndpointAnswers) {
  LocalHttpServer server({{"/feed", {.body = kProductFeed}}});
  Result<UpdateInfo> info =
      check({LocalHttpServer::UnreachableURL(), server.URL("/missing"), server.URL("/feed")});
  ASSERT_TRUE(info.ok()) << info.error().message;
  EXPECT_EQ(info->Version, "3.2.1");
  EXPECT_EQ(info->DownloadURL, "https://x/t.AppImage");
  // The unreachable address is not on this server, so the two requests are /missing and /feed.
  EXPECT_EQ(server.RequestCount(), 2);
}

TEST(UpdateCheck, SendsExactlyTheThreeHeadersAndFollowsRedirects) {
  LocalHttpServer server(
      {{"/old", {.status = 302, .location = "/feed"}}, {"/feed", {.body = kProductFeed}}});
  Result<UpdateInfo> info = check({server.URL("/old")});
  ASSERT_TRUE(info.ok()) << info.error().message;
  const std::vector<std::string> heads = server.RequestHeads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(heads[1].starts_with("GET /feed HTTP/1.1\r\n")) << heads[1];
  // Both the redirected request and the one that follows it must carry the headers.
  for (const std::string& head : heads) {
    EXPECT_NE(head.find("\r\nUser-Agent: Tavrin-linux/" + std::string(AppVersion()) + "\r\n"),
              std::string::npos)
        << head;
    EXPECT_NE(head.find("\r\nAccept: application/json"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nCache-Control: no-cache"), std::string::npos) << head;
  }
  EXPECT_EQ(AppVersion(), "0.0.5");
}

TEST(UpdateCheck, AllFailingReportsTheLastError) {
  LocalHttpServer server(
      {{"/broken", {.status = 500, .body = "{}"}}, {"/unknown", {.body = R"({"version":1})"}}});
  const std::string last = server.URL("/broken");
  Result<UpdateInfo> info =
      check({LocalHttpServer::UnreachableURL(), server.URL("/unknown"), last});
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().message, "HTTP 500 from " + last);

  // With the order reversed the schema error comes last and replaces the HTTP 500.
  info = check({server.URL("/broken"), server.URL("/unknown")});
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().message, "unrecognized update feed schema");
}

// The window says why a check failed: out of reach, an error from the server, or no feed.
TEST(UpdateCheck, FailuresAreToldApartAsAUserCanActOnThem) {
  LocalHttpServer server({{"/broken", {.status = 500, .body = "{}"}},
                          {"/unknown", {.body = R"({"version":1})"}},
                          {"/slow", {.body = R"({"vers)", .stall = true}}});
  std::stop_source stopped;
  stopped.request_stop();
  // All five checks run while this table is built, before the loop looks at any result. A check
  // cancelled beforehand also counts as no connection.
  const struct {
    Result<UpdateInfo> info;
    UpdateProblem want;
  } cases[] = {
      {check({LocalHttpServer::UnreachableURL()}), UpdateProblem::NoConnection},
      {check({server.URL("/slow")}, std::chrono::milliseconds(200)), UpdateProblem::NoConnection},
      {CheckForUpdatesFromURLs(stopped.get_token(), nullptr, {server.URL("/broken")}),
       UpdateProblem::NoConnection},
      {check({server.URL("/broken")}), UpdateProblem::ServerError},
      {check({server.URL("/unknown")}), UpdateProblem::BadAnswer},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.info.ok());
    EXPECT_EQ(UpdateProblemOf(c.info.error()), c.want) << c.info.error().message;
  }
}

TEST(UpdateCheck, EmptyListAndMalformedAddressFail) {
  Result<UpdateInfo> info = check({});
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().message, "no update feed URLs configured");
  // The bracket opens an IPv6 host and is never closed, so the address cannot be parsed. The null
  // client shows that passing one is optional.
  info = CheckForUpdatesFromURLs({}, nullptr, {"http://[not-an-address/feed"});
  ASSERT_FALSE(info.ok());
  EXPECT_NE(info.error().message.find("invalid feed address"), std::string::npos);
}

TEST(UpdateCheck, BodyIsReadUpToOneMebibyte) {
  LocalHttpServer server({{"/exact", {.body = paddedFeed(kUpdateBodyLimit)}},
                          {"/over", {.body = paddedFeed(kUpdateBodyLimit + 1)}},
                          {"/feed", {.body = kProductFeed}}});
  Result<UpdateInfo> exact = check({server.URL("/exact")});
  ASSERT_TRUE(exact.ok()) << exact.error().message;
  EXPECT_EQ(exact->Version, "7.0");

  // Reading stops at the limit, and since the padding sits in front, the byte lost is the closing
  // brace. A body that is too long thus shows up as a parse error, not as an error of its own.
  Result<UpdateInfo> over = check({server.URL("/over")});
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().message.find("parse error"), std::string::npos) << over.error().message;

  Result<UpdateInfo> next = check({server.URL("/over"), server.URL("/feed")});
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_EQ(next->Version, "3.2.1");
}

TEST(UpdateCheck, SlowServerHitsTheRequestTimeLimit) {
  LocalHttpServer server(
      {{"/slow", {.body = R"({"vers)", .stall = true}}, {"/feed", {.body = kProductFeed}}});
  const auto start = Clock::now();
  Result<UpdateInfo> info = check({server.URL("/slow")}, std::chrono::milliseconds(300));
  ASSERT_FALSE(info.ok());
  EXPECT_NE(info.error().message.find("timed out"), std::string::npos) << info.error().message;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

  // The limit applies to each request: after /slow has used up its 300 ms, /feed still gets its
  // own.
  info = check({server.URL("/slow"), server.URL("/feed")}, std::chrono::milliseconds(300));
  ASSERT_TRUE(info.ok()) << info.error().message;
}

TEST(UpdateCheck, CancellationAbortsTheRequestInFlight) {
  LocalHttpServer server({{"/slow", {.body = "{", .stall = true}}});
  std::stop_source source;
  // Waiting for the first request makes the cancel arrive while the answer is stalled. If the
  // check returned without any request, the jthread's destructor would request a stop through
  // `done`, so the loop ends and the test does not hang.
  std::jthread canceller([&](std::stop_token done) {
    while (server.RequestCount() == 0 && !done.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    source.request_stop();
  });
  const auto start = Clock::now();
  // The second address is there to show that it is not tried. The ten-second limit lies above the
  // five seconds allowed below, so a quick return has to come from the cancel and not from a
  // timeout.
  Result<UpdateInfo> info = check({server.URL("/slow"), server.URL("/slow")},
                                  std::chrono::seconds(10), source.get_token());
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().message, "update check cancelled");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(server.RequestCount(), 1) << "no further endpoint is tried after a cancel";

  std::stop_source already;
  already.request_stop();
  // With the stop already requested nothing is sent, so the count stays at 1.
  info = check({server.URL("/slow")}, std::chrono::seconds(10), already.get_token());
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(info.error().message, "update check cancelled");
  EXPECT_EQ(server.RequestCount(), 1);
}

TEST(UpdateCheck, BuiltInEndpointsUseHttpsAndFixedPaths) {
  const std::vector<std::string> urls = UpdateFeedURLs();
  ASSERT_EQ(urls.size(), 3u);
  for (const std::string& url : urls) EXPECT_TRUE(url.starts_with("https://")) << url;
  EXPECT_TRUE(urls[0].ends_with("/tavrin/version.json"));
  // GitLab takes a project path as an id only when its slash is written as %2F.
  EXPECT_TRUE(
      urls[1].ends_with("/api/v4/projects/quillorn%2Ftavrin-releases/releases/permalink/latest"));
  EXPECT_TRUE(urls[2].ends_with("/tavrin/version.json"));
}

}  // namespace
}  // namespace tavrin

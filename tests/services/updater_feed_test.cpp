/*
 * Checks how update feeds are turned into an UpdateInfo, with the documents held in the tests and
 * no network involved. Two shapes are accepted: a GitLab release, known by its tag_name, and a
 * product feed, known by version or latest_version. Some tests go through the whole parser for a
 * given system and architecture, others call the helpers that pick a download address, read a
 * string field or compare versions. The last ones cover which links may be opened and how long
 * feed texts may get.
 */
#include <gtest/gtest.h>

#include "services/updater.h"
#include "services/updater_limits.h"

namespace tavrin {
namespace {

using nlohmann::json;

// A failed parse is recorded with its message and gives an empty UpdateInfo, so the caller's
// checks carry on without reading the value of a failed result.
UpdateInfo parseOk(std::string_view doc, std::string_view os = "linux",
                   std::string_view arch = "amd64") {
  Result<UpdateInfo> info = ParseUpdateFeed(doc, os, arch);
  EXPECT_TRUE(info.ok()) << (info.ok() ? "" : info.error().message);
  return info.ok() ? *info : UpdateInfo{};
}

TEST(UpdateFeed, GitLabReleaseWithoutNameGetsDefaultTitle) {
  const UpdateInfo info = parseOk(R"({
    "tag_name": "  v2.1.0 ", "description": "notes", "released_at": "2026-01-02T03:04:05Z",
    "_links": {"self": " https://gitlab.example/r/2.1.0 "}})");
  // The tag `  v2.1.0 ` loses its blanks and its leading v, and the page address below is trimmed
  // too.
  EXPECT_EQ(info.Version, "2.1.0");
  EXPECT_EQ(info.Title, "Tavrin v2.1.0");
  EXPECT_EQ(info.ReleaseNotes, "notes");
  EXPECT_EQ(info.PublishedAt, "2026-01-02T03:04:05Z");
  EXPECT_EQ(info.HTMLURL, "https://gitlab.example/r/2.1.0");
  EXPECT_EQ(info.DownloadURL, "");
}

TEST(UpdateFeed, ProductFeedFillsEveryField) {
  const UpdateInfo info = parseOk(R"({
    "version": "VV1.4.2", "title": "Spring", "notes": "n", "changelog": "c",
    "htmlUrl": "https://example.org/rel", "published_at": "yesterday",
    "download_url": "https://example.org/setup.exe"})");
  // Every leading v goes, in either case, so `VV1.4.2` becomes `1.4.2`.
  EXPECT_EQ(info.Version, "1.4.2");
  EXPECT_EQ(info.Title, "Spring");
  EXPECT_EQ(info.ReleaseNotes, "n");
  EXPECT_EQ(info.HTMLURL, "https://example.org/rel");
  // The date is passed on as text and not parsed, so any wording survives.
  EXPECT_EQ(info.PublishedAt, "yesterday");
  EXPECT_EQ(info.DownloadURL, "") << "a single download address only serves Windows";
  EXPECT_EQ(
      parseOk(R"({"version":"1","download_url":"https://x/setup.exe"})", "windows").DownloadURL,
      "https://x/setup.exe");
}

TEST(UpdateFeed, OddStringsAndHugeNumbersElsewhereDoNotSpoilTheFeed) {
  // The raw string hands the escape to the JSON parser as written. It is half of a surrogate pair,
  // which has no character of its own, so U+FFFD (EF BF BD in UTF-8) takes its place. 1e400 is
  // beyond the largest double, about 1.8e308, and must not fail the document although nothing
  // reads it.
  const UpdateInfo info = parseOk(R"({"version": "1.5.0", "notes": "caf\ud800",
    "downloads": 1e400, "stats": {"size": -2E+999}})");
  EXPECT_EQ(info.Version, "1.5.0");
  EXPECT_EQ(info.ReleaseNotes, "caf\xEF\xBF\xBD");
}

TEST(UpdateFeed, MissingPageFallsBackToHomePage) {
  EXPECT_EQ(parseOk(R"({"latest_version":"1.0"})").HTMLURL, ProductHomePage());
  // A `self` that is a number counts as absent.
  EXPECT_EQ(parseOk(R"({"tag_name":"1.0","_links":{"self":7}})").HTMLURL, ProductHomePage());
}

TEST(UpdateFeed, SchemaRecognitionTable) {
  // wantError is a fragment looked for inside the message, so the parser may add details such as a
  // position.
  struct Case {
    const char* doc;
    const char* wantVersion;  // nullptr: the parse fails
    const char* wantError;
  };
  // A blank tag_name does not claim the document, so version is read instead; a version that is
  // blank or not a string gives way to latest_version. Of two equal keys the later wins. A leading
  // UTF-8 byte order mark is skipped, but a document with nothing after it is a parse error. A
  // bare null is reported like an empty object, not like an array.
  const Case cases[] = {
      {R"({"tag_name":"v3.0","version":"9.9"})", "3.0", ""},
      {R"({"tag_name":"   ","version":"9.9"})", "9.9", ""},
      {R"({"version":5})", nullptr, "unrecognized update feed schema"},
      {R"({"version":5,"latest_version":"2.0"})", "2.0", ""},
      {R"({"version":" ","latest_version":"2.0"})", "2.0", ""},
      {R"({"version":"1.0","version":"1.1"})", "1.1", ""},
      {"\xEF\xBB\xBF{\"version\":\"1.2\"}", "1.2", ""},
      {"null", nullptr, "unrecognized update feed schema"},
      {"{}", nullptr, "unrecognized update feed schema"},
      {"[1,2]", nullptr, "not a JSON object"},
      {R"({"version":"1.0"} trailing)", nullptr, "parse error"},
      {"", nullptr, "parse error"},
      {"\xEF\xBB\xBF", nullptr, "parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    Result<UpdateInfo> info = ParseUpdateFeed(c.doc, "linux", "amd64");
    if (c.wantVersion) {
      ASSERT_TRUE(info.ok()) << info.error().message;
      EXPECT_EQ(info->Version, c.wantVersion);
    } else {
      ASSERT_FALSE(info.ok());
      EXPECT_NE(info.error().message.find(c.wantError), std::string::npos) << info.error().message;
    }
  }
}

TEST(UpdateFeed, PlatformKeysFollowPreferenceOrder) {
  // Some entries are unusable on purpose: a plain string instead of an object, a blank url and a
  // numeric url. Each must be passed over as if its key were missing.
  const json platforms = json::parse(R"({
    "linux": {"url": "https://x/linux"}, "linux-amd64": {"url": "https://x/linux-amd64"},
    "linux-aarch64": "https://x/plain-string-is-skipped", "linux-arm64": {"url": "  "},
    "darwin": {"url": "https://x/darwin"}, "macos": {"url": "https://x/macos"},
    "windows-x64": {"url": "https://x/win-x64"}, "windows-arm64": {"url": 3}})");
  struct Case {
    const char* os;
    const char* arch;
    const char* want;
  };
  // For linux/arm64 both architecture keys are unusable, so the plain linux entry is taken. For
  // windows/arm64 the url is a number, so the x64 build serves instead. Where darwin and macos
  // both exist, darwin wins.
  const Case cases[] = {
      {"linux", "amd64", "https://x/linux-amd64"},
      {"linux", "arm64", "https://x/linux"},
      {"darwin", "amd64", "https://x/darwin"},
      {"darwin", "arm64", "https://x/darwin"},
      {"windows", "arm64", "https://x/win-x64"},
      {"windows", "amd64", "https://x/win-x64"},
      {"plan9", "amd64", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pickPlatformURL(platforms, c.os, c.arch), c.want) << c.os << "/" << c.arch;
  }
  // Both keys fit amd64, and the x86_64 spelling is preferred. The default json object iterates in
  // sorted key order, which would reach linux-amd64 first, so the answer has to come from the
  // preference list.
  EXPECT_EQ(
      pickPlatformURL(json::parse(R"({"linux-x86_64":{"url":"a"},"linux-amd64":{"url":"b"}})"),
                      "linux", "amd64"),
      "a");
}

TEST(UpdateFeed, ProductFeedPicksLinuxAmd64Entry) {
  const UpdateInfo info = parseOk(R"({"version":"2.0","platforms":{
    "linux":{"url":"https://x/generic"},"linux-amd64":{"url":"https://x/amd64.AppImage"}}})");
  EXPECT_EQ(info.DownloadURL, "https://x/amd64.AppImage");
}

TEST(UpdateFeed, GitLabAssetsPickTheBuildForThePlatform) {
  // direct_asset_url goes before url, unless it is blank as in the X86_64 entry. Entries that are
  // not objects or have no address are skipped.
  const json links = json::parse(R"([
    "not an object", {"name": "no address"},
    {"url": "https://x/Tavrin-Setup.EXE"},
    {"direct_asset_url": "https://x/Tavrin-ARM64.AppImage", "url": "https://x/ignored"},
    {"direct_asset_url": " ", "url": "https://x/Tavrin-X86_64.AppImage"},
    {"url": "https://x/Tavrin.DMG"}])");
  struct Case {
    const char* os;
    const char* arch;
    const char* want;
  };
  // File endings and architecture names match in any case. For plan9 no ending fits, so the first
  // link with an address is taken, here the .EXE.
  const Case cases[] = {
      {"linux", "amd64", "https://x/Tavrin-X86_64.AppImage"},
      {"linux", "arm64", "https://x/Tavrin-ARM64.AppImage"},
      {"windows", "amd64", "https://x/Tavrin-Setup.EXE"},
      {"darwin", "arm64", "https://x/Tavrin.DMG"},
      {"plan9", "amd64", "https://x/Tavrin-Setup.EXE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pickGitLabAssetURL(links, c.os, c.arch), c.want) << c.os << "/" << c.arch;
  }
  EXPECT_EQ(pickGitLabAssetURL(json::parse(R"([{"url":"https://x/setup.exe"}])"), "linux", "amd64"),
            "https://x/setup.exe");
  EXPECT_EQ(pickGitLabAssetURL(json::array(), "linux", "amd64"), "");

  const UpdateInfo info = parseOk(
      R"({"tag_name":"v1","assets":{"links":[{"url":"https://x/a.exe"},{"url":"https://x/b.appimage"}]}})");
  // The name gives no architecture, yet the fitting ending is enough to beat the earlier .exe.
  EXPECT_EQ(info.DownloadURL, "https://x/b.appimage");
}

TEST(UpdateFeed, FirstNonEmptyStringSkipsUnusableValues) {
  const json obj =
      json::parse(R"({"a":null,"b":3,"c":true,"d":{},"e":[],"f":" \t","g":" ok ","h":"x"})");
  // Null, number, boolean, object, array, blank string and missing key are all passed over. The
  // result is `g` with its blanks trimmed, and `h` is not reached.
  EXPECT_EQ(firstNonEmptyString(obj, {"a", "b", "c", "d", "e", "f", "missing", "g", "h"}), "ok");
  EXPECT_EQ(firstNonEmptyString(obj, {"a", "f"}), "");
  // An array has no named fields, so the key "0" is not taken as an index.
  EXPECT_EQ(firstNonEmptyString(json::array({"x"}), {"0"}), "");
}

TEST(UpdateVersion, ComparisonTable) {
  struct Case {
    const char* remote;
    const char* running;
    bool newer;
  };
  const Case cases[] = {
      {"1.10", "1.9", true},
      {"1.9", "1.10", false},
      {"1.2", "1.2.0.0", false},
      {"1.2.0.0", "1.2", false},
      {"1.2.0-beta", "1.2.0", false},
      {"1.2.1-beta", "1.2.0", true},
      {"v1.2.0", "1.2.0", false},
      {"V1.3", "v1.2.9", true},
      {"1.2.x", "1.2.0", false},
      {"1.2.0.1", "1.2", true},
      {"1.2.0.0.9", "1.2", false},
      {" 0.0.6 ", "0.0.5", true},
      {"0.0.5+build7", "0.0.5", false},
      {"", "0.0.1", false},
      {"garbage", "0.0.0", false},
      {"99999999999999999999", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRemoteVersionNewer(c.remote, c.running), c.newer)
        << c.remote << " vs " << c.running;
  }
  // The unreadable x becomes 0 but keeps its place, so 7 and 4 stay third and fourth, and the 5
  // falls off.
  EXPECT_EQ(parseVersion("v2.x.7.4.5"), (VersionNumbers{2, 0, 7, 4}));
}

TEST(UpdateInfoOpenURL, OnlySafeHttpsLinksAreOpened) {
  const struct {
    std::string link;
    bool safe;
  } cases[] = {
      {"https://x/release", true},
      {"https://example.org/a%20b?q=1&r=2#top", true},
      {"http://x/tavrin.AppImage", false},
      {"HTTPS://x/upper-case-scheme", false},
      {"ftp://x/tavrin.AppImage", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path-without-host", false},
      {"https://x/a b", false},
      {"https://x/\"quoted\"", false},
      {"https://x/line\nbreak", false},
      {"https://x/caf\xC3\xA9", false},
      {"https://x/" + std::string(kMaxUpdateLinkLength - 10, 'a'), true},
      {"https://x/" + std::string(kMaxUpdateLinkLength - 9, 'a'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSafeUpdateLink(c.link), c.safe) << c.link;
    UpdateInfo info;
    info.DownloadURL = c.link;
    // A refused link leads to the home page, so there is an address to open in either case.
    EXPECT_EQ(info.PreferredOpenURL(), c.safe ? c.link : std::string(ProductHomePage())) << c.link;
  }
  EXPECT_EQ(PreferredOpenURL(nullptr), ProductHomePage());
}

TEST(UpdateFeedLimits, FeedTextsAreBoundedAndLinksMustBeSafe) {
  // The é takes two bytes in UTF-8 and starts at the last allowed one. Keeping it would go one
  // byte over, so the title ends before it.
  const std::string longTitle = std::string(kMaxUpdateTitleLength - 1, 't') + "\u00e9tre";
  const nlohmann::json feed = {
      {"version", "9.0.0\u0007"},
      {"title", longTitle},
      {"releaseNotes", "line one\n\tline two\u001b[31m" + std::string(30000, 'n')},
      {"html_url", "http://example.org/plain"},
      {"platforms", {{"linux", {{"url", "https://example.org/t.AppImage"}}}}},
  };
  const Result<UpdateInfo> info = ParseUpdateFeed(feed.dump(), "linux", "amd64");
  ASSERT_TRUE(info) << info.error().message;
  EXPECT_EQ(info->Version, "9.0.0");
  EXPECT_EQ(info->Title, std::string(kMaxUpdateTitleLength - 1, 't'));  // é is not cut in two
  EXPECT_EQ(info->ReleaseNotes.size(), kMaxReleaseNotesLength);
  // Newline and tab are kept while the escape character is removed, which leaves the harmless text
  // `[31m` behind.
  EXPECT_TRUE(info->ReleaseNotes.starts_with("line one\n\tline two[31m"));
  EXPECT_EQ(info->HTMLURL, ProductHomePage());
  EXPECT_EQ(info->DownloadURL, "https://example.org/t.AppImage");
}

}  // namespace
}  // namespace tavrin

/*
 * Checks where the settings file lives, how it is read with defaults, clamping and older keys, and
 * what a save leaves on disk. Most tests write JSON into an isolated config folder, call
 * LoadSettings with a core count and compare the whole record with DefaultSettings for the same
 * count. The save tests go the other way and look at bytes, file modes and leftover temporaries.
 * Environment variables, the umask and the config folder are shared state, so each test sets what
 * its result depends on before it loads or saves.
 */
#include "model/settings.h"
#include "model/temp_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "isolated_config.h"
#include "support/files.h"
#include "support/scoped.h"

namespace tavrin {

// GoogleTest finds this by argument-dependent lookup when two records differ, so it must stay in
// the record's own namespace and not move into the unnamed one below. The check time is optional
// and must be tested before its text is read.
void PrintTo(const AppSettings& s, std::ostream* os) {
  *os << "{delete " << s.DeleteBehavior << ", concurrency " << s.Concurrency << ", effort "
      << s.Effort << ", autoCheck " << s.AutoCheckUpdates << ", lastCheck "
      << (s.LastUpdateCheckTime ? s.LastUpdateCheckTime->Text() : "absent") << ", language "
      << s.Language << "}";
}

namespace {

using namespace std::chrono;

using SettingsStore = test::IsolatedConfig;

// Builds an expected record as the defaults plus one change. The core count must be that of the
// table row, because the default concurrency comes from it: 8 cores give 4. The lambdas capture
// nothing, which lets them convert to a plain function pointer.
AppSettings With(int cores, void (*change)(AppSettings&)) {
  AppSettings s = DefaultSettings(cores);
  change(s);
  return s;
}

// An empty variable counts as unset, so HOME takes over from an empty XDG_CONFIG_HOME. A relative
// XDG_CONFIG_HOME does not fall through to HOME: it gives the bare relative folder, the same as
// when neither variable is usable.
TEST(SettingsDir, FollowsXdgThenHome) {
  struct {
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {{"/x/conf", "/home/u", "/x/conf/Tavrin"},
               {"/x/conf/", nullptr, "/x/conf/Tavrin"},
               {"", "/home/u", "/home/u/.config/Tavrin"},
               {nullptr, "/home/u", "/home/u/.config/Tavrin"},
               {"relative/conf", "/home/u", "Tavrin"},
               {nullptr, nullptr, "Tavrin"},
               {"", "", "Tavrin"}};
  for (const auto& c : cases) {
    test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(SettingsDir(), c.want) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    EXPECT_EQ(SettingsFilePath(), std::string(c.want) + "/settings.json");
  }
}

TEST_F(SettingsStore, NoFileGivesDefaultsByCoreCount) {
  struct {
    // Half the cores, rounded down, but at least 1: 3 cores give 1 and 16 give 8. A count of zero
    // or below also ends at 1.
    int cores, concurrency;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 4}, {16, 8}, {0, 1}, {-4, 1}};
  for (const auto& c : cases) {
    const AppSettings s = LoadSettings(c.cores);
    EXPECT_EQ(s.Concurrency, c.concurrency) << c.cores;
    EXPECT_EQ(s, DefaultSettings(c.cores));
  }
  const AppSettings s = LoadSettings(8);
  EXPECT_EQ(s.DeleteBehavior, Keep);
  EXPECT_EQ(s.Effort, 7);
  EXPECT_TRUE(s.AutoCheckUpdates);
  EXPECT_FALSE(s.LastUpdateCheckTime);
  EXPECT_EQ(s.Language, "en-US");
}

TEST_F(SettingsStore, FirstStartSpeaksTheDesktopsLanguage) {
  struct {
    // The columns stand in order of precedence. LC_ALL beats LC_MESSAGES, which beats LANG, and
    // LANGUAGE goes before them unless the locale they select is C or none is set. The first entry
    // of a LANGUAGE list decides, so "en:zh_CN" gives en-US. The language code must match whole:
    // zh_TW and zh count as Chinese, zhx does not.
    const char *language, *all, *messages, *lang, *want;
  } cases[] = {
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh-CN"},
      {nullptr, nullptr, nullptr, "zh_TW", "zh-CN"},
      {nullptr, nullptr, nullptr, "zh", "zh-CN"},
      {nullptr, nullptr, nullptr, "en_GB.UTF-8", "en-US"},
      {nullptr, nullptr, nullptr, "zu_ZA", "en-US"},
      {nullptr, nullptr, nullptr, "zhx", "en-US"},
      {nullptr, nullptr, nullptr, nullptr, "en-US"},
      {nullptr, nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh-CN"},
      {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en-US"},
      {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", "zh-CN"},
      {"en:zh_CN", nullptr, nullptr, "zh_CN.UTF-8", "en-US"},
      {"zh_CN", "C", nullptr, nullptr, "en-US"},  // the C locale ignores LANGUAGE
      {"zh_CN", nullptr, nullptr, nullptr, "en-US"},
  };
  for (const auto& c : cases) {
    // All four are set for each case, since a value left over from the machine running the test
    // could outrank the one being tried.
    test::ScopedEnv language("LANGUAGE", c.language), all("LC_ALL", c.all),
        messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(LoadSettings(4).Language, c.want)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
        << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
  // A saved choice wins over the desktop.
  WriteConfig("settings.json", R"({"language": "en-US"})");
  // The table's first row shows this value giving zh-CN when nothing is saved, so en-US below has
  // to come from the file.
  test::ScopedEnv lang("LANG", "zh_CN.UTF-8");
  EXPECT_EQ(LoadSettings(4).Language, "en-US");
}

// The file is read in two passes: current keys first, then the keys of earlier versions. A value
// of the wrong type in the first pass discards everything, while one in the second discards just
// what that pass would have added. Delete behaviour is the exception: a form it does not know
// leaves that one field at its default, so 1.5 there still lets "effort": 4 through.
TEST_F(SettingsStore, LoadReadsClampsAndFallsBack) {
  struct {
    // Matching keys apply in file order, so "effort": 5 followed by "Effort": 3 gives 3. A null
    // leaves a plain field as it was, but it empties the optional check time, even one set earlier
    // in the same file.
    const char* json;
    // Also the upper bound for concurrency: 64 becomes 8 on 8 cores. A count of 0 means the bound
    // is unknown, and 64 then stays.
    int cores;
    // Effort is held to 1 through 9, so 12 reads as 9. The older CompressionEffort is ignored when
    // out of range instead of being clamped: 10 leaves an effort of 5 alone, and 0 leaves the
    // default of 7.
    AppSettings want;
  } cases[] = {
      // Malformed files and any value of the wrong type: all defaults.
      {"not json", 16, DefaultSettings(16)},
      {R"({"concurrency": 4, "effort": "7"})", 16, DefaultSettings(16)},
      {R"({"concurrency": 4.0})", 16, DefaultSettings(16)},
      {R"({"autoCheckUpdates": "false", "effort": 3})", 16, DefaultSettings(16)},
      {R"({"lastUpdateCheckTime": "yesterday"})", 16, DefaultSettings(16)},
      {R"({"effort": "x", "effort": 5})", 16, DefaultSettings(16)},
      {R"([{"effort": 5}])", 16, DefaultSettings(16)},
      {R"({"effort": 5} trailing)", 16, DefaultSettings(16)},
      // Clamping.
      {R"({"concurrency": 64})", 8, With(8, [](AppSettings& s) { s.Concurrency = 8; })},
      {R"({"concurrency": 0})", 8, With(8, [](AppSettings& s) { s.Concurrency = 1; })},
      {R"({"concurrency": -3})", 8, With(8, [](AppSettings& s) { s.Concurrency = 1; })},
      {R"({"concurrency": 64})", 0, With(0, [](AppSettings& s) { s.Concurrency = 64; })},
      {R"({"effort": 0})", 8, With(8, [](AppSettings& s) { s.Effort = 1; })},
      {R"({"effort": -2})", 8, With(8, [](AppSettings& s) { s.Effort = 1; })},
      {R"({"effort": 12})", 8, With(8, [](AppSettings& s) { s.Effort = 9; })},
      {R"({"language": "zh-cn"})", 8, DefaultSettings(8)},
      {R"({"language": "fr-FR"})", 8, DefaultSettings(8)},
      {R"({"language": "zh-CN"})", 8, With(8, [](AppSettings& s) { s.Language = "zh-CN"; })},
      // Every JSON form of the delete behaviour.
      {R"({"deleteBehavior": 3})", 8, DefaultSettings(8)},
      {R"({"deleteBehavior": -1})", 8, DefaultSettings(8)},
      {R"({"deleteBehavior": 2})", 8,
       With(8, [](AppSettings& s) { s.DeleteBehavior = DeleteImmediately; })},
      {R"({"deleteBehavior": "MoveToTrash"})", 8,
       With(8, [](AppSettings& s) { s.DeleteBehavior = MoveToTrash; })},
      {R"({"deleteBehavior": " DeleteImmediately\t"})", 8,
       With(8, [](AppSettings& s) { s.DeleteBehavior = DeleteImmediately; })},
      {R"({"deleteBehavior": "deleteimmediately"})", 8, DefaultSettings(8)},
      {R"({"deleteBehavior": "1"})", 8, DefaultSettings(8)},
      {R"({"deleteBehavior": 1.5, "effort": 4})", 8, With(8, [](AppSettings& s) { s.Effort = 4; })},
      {R"({"deleteBehavior": {"a": true}})", 8, DefaultSettings(8)},
      // Keys without regard to case, a later duplicate winning, null changing nothing.
      {R"({"EFFORT": 3, "effort": 5})", 8, With(8, [](AppSettings& s) { s.Effort = 5; })},
      {R"({"effort": 5, "Effort": 3})", 8, With(8, [](AppSettings& s) { s.Effort = 3; })},
      {R"({"effort": 5, "effort": null})", 8, With(8, [](AppSettings& s) { s.Effort = 5; })},
      {R"({"lastUpdateCheckTime": "2025-03-04T05:06:07Z", "lastUpdateCheckTime": null})", 8,
       DefaultSettings(8)},
      {R"({"lastUpdateCheckTime": "2025-03-04T08:06:07+03:00"})", 8,
       With(8,
            [](AppSettings& s) {
              // Parsed from the same text to keep its +03:00. A value built from the instant
              // 05:06:07Z would carry different text.
              s.LastUpdateCheckTime = Timestamp::Parse("2025-03-04T08:06:07+03:00");
            })},
      {R"({"unknown": [1, {"x": 2}], "effort": 4})", 8,
       With(8, [](AppSettings& s) { s.Effort = 4; })},
      {"null", 8, DefaultSettings(8)},
      // Keys of earlier versions.
      {R"({"DeleteStrategy": "DeleteImmediately", "CompressionEffort": 9,
           "AutoCheckForUpdates": false, "Language": "zh-CN", "Concurrency": 6})",
       16,
       With(16,
            [](AppSettings& s) {
              // Every value differs from the default for 16 cores (Keep, 7, true, en-US, 8), so an
              // old key that was not read would show up.
              s.DeleteBehavior = DeleteImmediately, s.Effort = 9, s.AutoCheckUpdates = false;
              s.Language = "zh-CN", s.Concurrency = 6;
            })},
      {R"({"effort": 5, "CompressionEffort": 10})", 8,
       With(8, [](AppSettings& s) { s.Effort = 5; })},
      {R"({"CompressionEffort": 0})", 8, DefaultSettings(8)},
      {R"({"deleteBehavior": 1, "DeleteStrategy": 2})", 8,
       With(8, [](AppSettings& s) { s.DeleteBehavior = DeleteImmediately; })},
      {R"({"deleteBehavior": 1, "DeleteStrategy": null})", 8,
       With(8, [](AppSettings& s) { s.DeleteBehavior = MoveToTrash; })},
      {R"({"language": "zh-CN", "Language": "en-US"})", 8, DefaultSettings(8)},
      {R"({"Language": "en-US", "language": "zh-CN"})", 8,
       With(8, [](AppSettings& s) { s.Language = "zh-CN"; })},
      {R"({"autoCheckUpdates": true, "AutoCheckForUpdates": false})", 8,
       With(8, [](AppSettings& s) { s.AutoCheckUpdates = false; })},
      // "Concurrency" also matches "concurrency" in the first pass, so 0 is read and clamped.
      {R"({"Concurrency": 0})", 8, With(8, [](AppSettings& s) { s.Concurrency = 1; })},
      // A legacy key of the wrong type spoils only the legacy pass.
      {R"({"effort": 4, "CompressionEffort": "9", "DeleteStrategy": 2})", 8,
       With(8, [](AppSettings& s) { s.Effort = 4; })},
  };
  for (const auto& c : cases) {
    // Each case replaces the file, and LoadSettings reads it afresh.
    WriteConfig("settings.json", c.json);
    EXPECT_EQ(LoadSettings(c.cores), c.want) << c.json;
  }
}

TEST_F(SettingsStore, SaveWritesExactBytesAndModes) {
  // The modes expected below depend on this mask: 0777 without 022 is 0755 for the folder, and
  // 0666 without 022 is 0644 for the file.
  umask(022);
  AppSettings s = DefaultSettings(8);
  s.DeleteBehavior = MoveToTrash;
  s.Language = "zh-CN";
  // The whole expected file with one slot for the optional time line. An absent time leaves its
  // key out altogether instead of writing null, and no newline follows the closing brace.
  const auto fileWith = [](const std::string& timeLine) {
    return "{\n"
           "  \"deleteBehavior\": 1,\n"
           "  \"concurrency\": 4,\n"
           "  \"effort\": 7,\n"
           "  \"autoCheckUpdates\": true,\n" +
           timeLine + "  \"language\": \"zh-CN\"\n}";
  };
  ASSERT_TRUE(SaveSettings(s));
  EXPECT_EQ(test::readFile(SettingsFilePath()), fileWith(""));
  EXPECT_EQ(std::filesystem::status(SettingsDir()).permissions(), std::filesystem::perms(0755));
  EXPECT_EQ(std::filesystem::status(SettingsFilePath()).permissions(),
            std::filesystem::perms(0644));

  // Set from an instant, the text is made on the spot and takes as many fraction digits as it
  // needs: 120ms becomes .12. The expected Z relies on a local zone with no offset.
  s.LastUpdateCheckTime = sys_days(2025y / 3 / 4) + 5h + 6min + 7s + 120ms;
  ASSERT_TRUE(SaveSettings(s));
  EXPECT_EQ(test::readFile(SettingsFilePath()),
            fileWith("  \"lastUpdateCheckTime\": \"2025-03-04T05:06:07.12Z\",\n"));
  // Two saves have run by now. Counting the folder's entries catches a leftover under any name;
  // the one allowed is the settings file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SettingsDir()), {}), 1)
      << "no temporary file stays behind";
}

TEST_F(SettingsStore, SaveThenLoadGivesTheSameRecord) {
  // All fields are moved off their defaults, so one that was not saved would come back changed.
  // Concurrency 3 lies within 1 to 8 and passes the clamp on loading.
  AppSettings s = DefaultSettings(8);
  s.DeleteBehavior = DeleteImmediately;
  s.Concurrency = 3;
  s.Effort = 9;
  s.AutoCheckUpdates = false;
  s.Language = "zh-CN";
  ASSERT_TRUE(SaveSettings(s));
  EXPECT_EQ(LoadSettings(8), s);
  // The clock's fraction of a second has to survive the trip through text as well.
  s.LastUpdateCheckTime = system_clock::now();
  ASSERT_TRUE(SaveSettings(s));
  EXPECT_EQ(LoadSettings(8), s);
}

TEST_F(SettingsStore, LastUpdateCheckTimeReadsBackExactlyAsWritten) {
  // Each of these would change if the text were rebuilt from the instant: the first and last lie
  // outside the range of a nanosecond clock, and the middle one has trailing zeros and its own
  // offset.
  for (const char* t :
       {"0001-01-01T00:00:00Z", "2025-03-04T08:06:07.120000+05:30", "2300-01-01T00:00:00-11:00"}) {
    WriteConfig("settings.json", std::string(R"({"lastUpdateCheckTime": ")") + t + "\"}");
    // Loading and saving first makes the second load read what SaveSettings wrote, not what the
    // test wrote.
    ASSERT_TRUE(SaveSettings(LoadSettings(8)));
    const AppSettings s = LoadSettings(8);
    ASSERT_TRUE(s.LastUpdateCheckTime) << t;
    EXPECT_EQ(s.LastUpdateCheckTime->Text(), t);
  }
}

TEST_F(SettingsStore, SaveKeepsTheFileModeAndRemovesTemporariesOfCrashedSaves) {
  WriteConfig("settings.json", "{}");
  // Differs from the 0644 a new file gets under the usual mask, so a save that replaced the file
  // without carrying its mode over would be noticed.
  ASSERT_EQ(::chmod(SettingsFilePath().c_str(), 0600), 0);
  // Yields a process id that belongs to no running process. The child leaves through _exit so that
  // it does not run the test program's exit handlers, and the parent waits for it because an
  // unreaped child still holds its id.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // With an empty name in front, the result begins with the marker. Cutting that off leaves the
  // tag, whose part before the first dash identifies the machine.
  const std::string ownTag = OwnTempName("", 1, "").substr(kTempMarker.size());
  const std::string host = ownTag.substr(0, ownTag.find('-'));  // a crash on this machine
  // Shaped like a real temporary of this file: the same machine, but a process that has ended.
  // Both together mark it as abandoned.
  const std::string stale = "settings.json.$temp$" + host + "-" + std::to_string(child) + "-99-3";
  WriteConfig(stale, "half a save");
  // Contains the marker but no machine or process after it, so the cleanup has to leave it alone.
  WriteConfig("notes.$temp$.txt", "not ours");

  ASSERT_TRUE(SaveSettings(DefaultSettings(8)));
  EXPECT_EQ(std::filesystem::status(SettingsFilePath()).permissions(),
            std::filesystem::perms(0600));
  EXPECT_FALSE(test::exists(SettingsDir() + "/" + stale));
  EXPECT_TRUE(test::exists(SettingsDir() + "/notes.$temp$.txt"));
  EXPECT_EQ(LoadSettings(8), DefaultSettings(8));
}

}  // namespace
}  // namespace tavrin

/*
 * Checks the message texts in both languages and the way they are looked up and filled in. The
 * catalogue tests compare its keys with each other and with the string literals found by scanning
 * the source tree, so they need that tree at run time. The translator tests follow a key from
 * language choice through lookup to formatting. The last test feeds the formatter arguments that
 * do not fit.
 */
#include "model/i18n.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string_view>

#include "model/catalogue.h"
#include "model/task.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

std::set<std::string> keysOf(const MessageTable& table) {
  std::set<std::string> keys;
  for (const auto& [key, text] : table) keys.insert(key);
  return keys;
}

// A line of C++ without its comment; a "//" inside a string literal is no comment.
std::string_view codeOf(std::string_view line) {
  // Each line starts outside a string. A quote written as the character literal '"' is skipped
  // whole so that it does not open a string, and inside a string a backslash skips the next
  // character, so \" does not close it. For f("a//b"); // c the cut comes at the second //, after
  // the string has closed.
  bool inString = false;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (line.compare(i, 3, "'\"'") == 0)
      i += 2;
    else if (inString && line[i] == '\\')
      ++i;
    else if (line[i] == '"')
      inString = !inString;
    else if (!inString && line.compare(i, 2, "//") == 0)
      return line.substr(0, i);
  }
  return line;
}

// The message keys the sources name in their code: string literals shaped like a key
// ("Area_WhatItSays"), the catalogue's own file aside.
std::set<std::string> keysNamedInSources() {
  // The quotes are part of the match but not of the captured group. "Toolbar_AddTooltip" fits;
  // "Missing_%d_Key" does not, because after the underscore only a capital followed by letters and
  // digits is allowed. Static, so the pattern is compiled once.
  static const std::regex key(R"re("([A-Z][a-z]+_[A-Z][A-Za-z0-9]*)")re");
  std::set<std::string> keys;
  for (const auto& entry : fs::recursive_directory_iterator(TAVRIN_SOURCE_DIR "/src")) {
    const fs::path& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    // This file names each key it defines, so scanning it would make unused keys look used.
    if (path.filename() == "catalogue.cpp") continue;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      // The view and the matches point into line, so they are used up before the next getline;
      // insert stores a copy.
      const std::string_view code = codeOf(line);
      for (std::cregex_iterator it(code.data(), code.data() + code.size(), key), end; it != end;
           ++it)
        keys.insert((*it)[1]);
    }
  }
  return keys;
}

TEST(Catalogue, BothLanguagesHoldTheSameKeys) {
  const Catalogue& c = MessageCatalogue();
  EXPECT_EQ(keysOf(c.english), keysOf(c.chinese));
}

// Keys are written whole in the code, never composed at run time: a key the code names is in
// both languages, and a key no code names is dead text (a composed family would show here as
// unused keys; name its keys in a table instead).
TEST(Catalogue, HoldsExactlyTheKeysTheCodeNames) {
  const Catalogue& c = MessageCatalogue();
  const std::set<std::string> named = keysNamedInSources();
  // With next to no keys found, the loop below would have nothing to check; this stops first and
  // says where the sources were expected.
  ASSERT_GT(named.size(), 100u) << "sources not found under " TAVRIN_SOURCE_DIR;
  for (const std::string& key : named) {
    EXPECT_TRUE(c.english.contains(key)) << key << " is missing in English";
    EXPECT_TRUE(c.chinese.contains(key)) << key << " is missing in Chinese";
  }
  // Only the English table is walked, since the test above already holds both tables to the same
  // keys.
  for (const std::string& key : keysOf(c.english))
    EXPECT_TRUE(named.contains(key)) << key << " is never used";
}

TEST(Catalogue, KeepsNonAsciiPunctuationAndLineBreaks) {
  // The English translator is left as constructed, so these cases also rely on English being the
  // default. The table refers to both translators, which must outlive it.
  Translator en, zh;
  zh.SetLanguage("zh-CN");
  struct {
    const Translator& tr;
    const char* key;
    const char* want;
  } cases[] = {
      {en, "Toolbar_AddTooltip", "Select photos or folders\u2026"},
      {en, "Toolbar_CompressTooltip", "Losslessly compress JPG / PNG to JXL (20%+ smaller)"},
      {en, "Island_SavedBadgeFmt", "Saved %s (\u2212%.1f%%)"},
      {en, "Island_ItemsOriginalFmt", "%d items \u00b7 Original %s"},
      {en, "Toast_UpdateAvailableFmt", "New version v%s available \u2014 click to download"},
      {en, "Settings_LangZhCN", "简体中文"},
      {zh, "Toolbar_CompressTooltip", "压缩照片\n将 JPG / PNG 无损转换为 JXL"},
      {zh, "Toolbar_RestoreTooltip",
       "还原照片\n将 JXL 自动无损还原为 JPG / PNG（JPEG 逐字节一致，PNG 逐像素一致）"},
      {en, "Toolbar_RestoreTooltip",
       "Restore JXL back to original JPG / PNG (JPEG byte for byte, PNG pixel for pixel)"},
      {zh, "App_FullName", "Tavrin"},
      {zh, "Settings_VersionFmt", "版本 %s"},
      {zh, "Settings_LangEnUS", "English"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tr.T(c.key), c.want) << c.key;
}

// A key found in no table comes back as its own text, so a missing message shows up by name; the
// empty key gives an empty text.
TEST(Translator, LookupChainLanguageThenKey) {
  struct {
    const char* lang;
    const char* key;
    const char* want;
  } cases[] = {
      {"zh-CN", "Settings_StrategyTrash", "移入废纸篓"},
      {"zh-CN", "Status_Pending", "等待中"},
      {"zh-CN", "Table_RevealInFileManager", "在文件管理器中显示"},
      {"en-US", "Settings_StrategyTrash", "Move to Trash"},
      {"en-US", "Context_ShowInFileManager", "Show in File Manager"},
      {"en-US", "Status_Pending", "Waiting"},
      {"zh-CN", "No_SuchKey", "No_SuchKey"},
      {"en-US", "", ""},
  };
  for (const auto& c : cases) {
    Translator tr = NewTranslator();
    tr.SetLanguage(c.lang);
    EXPECT_EQ(tr.T(c.key), c.want) << c.lang << " " << c.key;
  }
}

// T returns a reference, so callers may hold on to the address of a text. Equal addresses prove
// that no copy is made.
TEST(Translator, ReturnsStoredTextsWithoutCopying) {
  Translator tr;
  EXPECT_EQ(&tr.T("Status_Pending"), &MessageCatalogue().english.find("Status_Pending")->second);
  // The second key is a temporary string. Both calls must give one address, so the reference for
  // an unknown key cannot point into the argument, which is gone after the statement.
  EXPECT_EQ(&tr.T("Unknown_Key"), &tr.T(std::string("Unknown_") + "Key"));
}

TEST(Translator, OnlyExactZhCNSelectsChinese) {
  struct {
    const char* code;
    const char* want;
  } cases[] = {{"zh-CN", "zh-CN"}, {"zh-cn", "en-US"},  {"zh-TW", "en-US"},
               {"zh", "en-US"},    {"", "en-US"},       {"de", "en-US"},
               {"en", "en-US"},    {"zh-CN ", "en-US"}, {"en-US", "en-US"}};
  for (const auto& c : cases) {
    Translator tr;
    // Chinese is set first, so a code that is not recognised has to switch back to English; merely
    // ignoring it would leave Chinese and fail.
    tr.SetLanguage("zh-CN");
    tr.SetLanguage(c.code);
    EXPECT_EQ(tr.Lang(), c.want) << c.code;
    EXPECT_EQ(ResolveLanguage(c.code), c.want);
    if (tr.Lang() == "en-US") {
      EXPECT_EQ(tr.T("Settings_StrategyTrash"), "Move to Trash");
    }
  }
  EXPECT_EQ(NewTranslator().Lang(), "en-US");
}

// Covers the argument types callers pass: C strings, std::string, float, double, signed and
// unsigned integers and an enumerator, which prints as its number.
TEST(Translator, TfFormatsEveryDirective) {
  Translator en, zh;
  zh.SetLanguage("zh-CN");
  EXPECT_EQ(en.Tf("Island_SavedBadgeFmt", "12.0 MB", 23.44), "Saved 12.0 MB (\u221223.4%)");
  // As a float 0.05 lies slightly above its decimal value, so one decimal place rounds it up to
  // 0.1.
  EXPECT_EQ(zh.Tf("Island_SavedBadgeFmt", std::string("1.0 KB"), 0.05f),
            "已省 1.0 KB (\u22120.1%)");
  EXPECT_EQ(en.Tf("Island_ProcessingFmt", 3, 10LL), "Processing 3 / 10\u2026");
  EXPECT_EQ(en.Tf("Settings_CpuDetectedFmt", "Ryzen", 8u), "CPU: Ryzen (8 cores)");
  EXPECT_EQ(en.Tf("Stats_PhotosFmt", 42), "42");
  EXPECT_EQ(en.Tf("Island_RetryFailedFmt", ModeRestore), "Retry Failed (1)");
  EXPECT_EQ(zh.Tf("Stats_PhotosFmt", 42), "42 张");
  // The unknown key comes back as the text and is then used as the format, so its %d is filled in.
  EXPECT_EQ(en.Tf("Missing_%d_Key", 7), "Missing_7_Key");
  EXPECT_EQ(en.Tf("Table_LosslessBadge"), "100% Lossless");  // a lone % stays as written
}

TEST(FormatMessage, MismatchedOrMissingArgumentsNeverCrash) {
  using A = std::vector<FormatArg>;
  // A directive without an argument prints "%!", and surplus arguments are dropped. When the type
  // does not fit, the value is printed in its own form, as 2.5 under %d gives 2.500000. An unknown
  // directive stays as written and takes no argument, so "%q %s" with "a" gives "%q a".
  struct {
    const char* format;
    A args;
    const char* want;
  } cases[] = {
      {"%d / %d", {std::int64_t{1}}, "1 / %!"},
      {"%s", {}, "%!"},
      {"%d", {std::string("x")}, "x"},
      {"%d", {2.5}, "2.500000"},
      {"%s", {std::int64_t{-5}}, "-5"},
      {"%.1f", {std::int64_t{3}}, "3.0"},
      {"%.1f", {std::string("n/a")}, "n/a"},
      {"%.1f", {0.05}, "0.1"},
      {"%.1f", {-0.04}, "-0.0"},
      {"%f", {1.0}, "1.000000"},
      {"100%", {}, "100%"},
      {"%%d", {std::int64_t{1}}, "%d"},
      {"%q %s", {std::string("a")}, "%q a"},
      {"%s", {std::string("a"), std::string("b")}, "a"},
      {"", {std::int64_t{1}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMessage(c.format, c.args), c.want) << c.format;
  Translator tr;
  // A null C string counts as an argument with empty text, unlike a missing argument, which leaves
  // "%!".
  const char* none = nullptr;
  EXPECT_EQ(tr.Tf("Settings_VersionFmt", none), "Version ");
  EXPECT_EQ(tr.Tf("Settings_VersionFmt"), "Version %!");
}

}  // namespace
}  // namespace tavrin

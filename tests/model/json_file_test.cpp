/*
 * Follows JSON text through parsing, which keeps repeated members, into the fields of a small
 * record. The tests feed decode a text and compare the whole record, so a field that should have
 * stayed untouched is checked along with the one that changed. The rest covers writing a document
 * back and input with broken characters or oversized numbers.
 */
#include "model/json_file.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Two fields differ only in case, which lets the tests tell an exact match from one that ignores
// case.
struct Record {
  std::string upper, lower;  // fields "Name" and "name"
  std::int64_t count = 0;
  std::optional<bool> flag;
  bool operator==(const Record&) const = default;
};

std::optional<Record> decode(const char* json) {
  const std::optional<JsonValue> doc = ParseJsonKeepingDuplicates(json);
  if (!doc) return std::nullopt;
  Record r;
  // Preset so that a missing "flag", which leaves true, can be told from a null one, which clears
  // it.
  r.flag = true;
  // The order of this list matters: a key without an exact match goes to the first field that fits
  // when case is ignored, so "NAME" lands in upper. After a failure the half-filled record is
  // dropped.
  if (!DecodeObject(*doc, {Field("Name", r.upper), Field("name", r.lower), Field("count", r.count),
                           Field("flag", r.flag)})) {
    return std::nullopt;
  }
  return r;
}

TEST(DecodeObject, MatchesKeysInFileOrder) {
  // Members are applied in file order and the last one wins, so 1, 2 and 3 under three spellings
  // of count leave 3. A null leaves a plain field as it was but clears an optional one. Integers
  // must fit 64 bits and be written as such: 1e2 fails although it equals 100.
  struct {
    const char* json;
    std::optional<Record> want;
  } cases[] = {
      {R"({"name": "a", "Name": "b"})", Record{"b", "a", 0, true}},  // exact match first
      {R"({"NAME": "c"})", Record{"c", "", 0, true}},  // otherwise the first field so named
      {R"({"count": 1, "COUNT": 2, "Count": 3})", Record{"", "", 3, true}},
      {R"({"count": 1, "count": null})", Record{"", "", 1, true}},
      {R"({"flag": false, "FLAG": null})", Record{"", "", 0, std::nullopt}},
      {R"({"count": "1", "count": 2})", std::nullopt},  // a wrong type anywhere fails
      {R"({"count": 9223372036854775807})", Record{"", "", INT64_MAX, true}},
      {R"({"count": 9223372036854775808})", std::nullopt},
      {R"({"count": 1e2})", std::nullopt},
      {R"({"other": {"count": "x"}, "count": 4})", Record{"", "", 4, true}},
      {R"(null)", Record{"", "", 0, true}},
      {R"([])", std::nullopt},
      {R"({"count": 1,})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.json), c.want) << c.json;
}

TEST(ParseJsonKeepingDuplicates, KeepsRepeatedMembersAtEveryDepth) {
  const auto doc = ParseJsonKeepingDuplicates(R"({"a": [{"k": 1, "K": 2, "k": 3}], "a": 0})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->size(), 2u);
  std::int64_t k = 0;
  // The first member is reached by position, because two members are named "a" and a lookup by
  // name could not say which is meant.
  ASSERT_TRUE(DecodeObject((*doc->begin())[0], {Field("k", k)}));
  EXPECT_EQ(k, 3);
  EXPECT_EQ(FormatJson(*doc),
            "{\n  \"a\": [\n    {\n      \"k\": 1,\n      \"K\": 2,\n      \"k\": 3\n    }\n  "
            "],\n  \"a\": 0\n}");
}

TEST(ParseJsonKeepingDuplicates, OddStringsAndHugeNumbersSpoilOnlyThemselves) {
  const auto name = [](const char* lower) {
    Record r;
    r.lower = lower;
    r.flag = true;
    return r;
  };
  Record counted;
  counted.count = 3;
  counted.flag = true;
  // Each stray byte or unpaired surrogate becomes one U+FFFD, the bytes EF BF BD, so "a" with FF
  // E2 82 after it yields three of them; a proper surrogate pair is kept as one character. The
  // first expected text is split because "b" would otherwise be read as part of the hex escape.
  const struct {
    const char* json;
    std::optional<Record> want;
  } cases[] = {
      {R"({"name": "a\ud800b"})", name("a\xEF\xBF\xBD"
                                       "b")},
      {R"({"name": "\udc00\ud83d\ude00\ud83d"})", name("\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD")},
      {"{\"name\": \"a\xff\xe2\x82\"}", name("a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {"{\"name\": \"\xed\xa0\x80\"}", name("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {R"({"other": 1e400, "x": [-1E+999, 1e-400, 1234567890123456789012345], "count": 3})",
       counted},
      {R"({"other": "\ud800", "count": 3})", counted},
      {R"({"count": 1e400})", std::nullopt},         // a field's own value stays wrong
      {R"({"count": 3, "x": 1e400)", std::nullopt},  // broken syntax stays broken
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.json), c.want) << c.json;
}

}  // namespace
}  // namespace tavrin

// Tags, ratings and comments that desktops keep in "user." extended attributes go with a photo
// into its result and back; where the result's file system cannot hold them, the source stays.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>

#include "engine/user_attributes.h"
#include "file_system_fault.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// The ASSERT leaves only this helper, not the calling test. The temporary folder must be on a file
// system that takes user attributes.
void tag(const std::string& path, const UserAttributes& attributes) {
  for (const auto& [name, value] : attributes) {
    ASSERT_EQ(::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << name;
  }
}

// File systems list attributes in no promised order, so both sides of a comparison are sorted
// first.
UserAttributes sorted(UserAttributes attributes) {
  std::sort(attributes.begin(), attributes.end());
  return attributes;
}

// A function that returns a value cannot use ASSERT, so a failed read is recorded by EXPECT and an
// empty set is returned.
UserAttributes attributesOf(const std::string& path) {
  Result<UserAttributes> read = readUserAttributes(path);
  EXPECT_TRUE(read) << read.error().message;
  return read ? sorted(*read) : UserAttributes{};
}

TEST(UserAttributes, TravelToTheResultAndBack) {
  // The comment's length of 17 is given outright (10 + 1 + 6), as the string would otherwise end
  // at the NUL. The attribute with an empty value must survive as present, not vanish.
  const UserAttributes tags = sorted({
      {"user.xdg.tags", "holiday,beach"},
      {"user.baloo.rating", "8"},
      {"user.xdg.comment", std::string("with a NUL\0inside", 17)},
      {"user.xdg.origin.url", "https://example.org/" + std::string(2000, 'p')},
      {"user.empty", ""},
  });
  const struct {
    std::string name, bytes;
  } cases[] = {
      {"DSC_0001.JPG", makeJpeg({.seed = 1})},
      {"x.PNG", makePng(64, 48, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / c.name, c.bytes);
    tag(dir / c.name, tags);
    // The source may be deleted only once its attributes are on the result, so KeptReason::None
    // and the equal set belong together.
    TaskRef there = processOne(dir / c.name, ModeCompress, deletingSources());
    ASSERT_EQ(there->Status, StatusCompleted) << there->ErrorMessage;
    EXPECT_EQ(there->SourceKept, KeptReason::None) << there->SourceKeptReason;
    EXPECT_EQ(attributesOf(there->OutputPath), tags);

    TaskRef back = processOne(there->OutputPath, ModeRestore, deletingSources());
    ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
    // The restore brings back the exact name, capitals in the extension included, and removes the
    // .jxl it came from.
    EXPECT_EQ(dir.names(), std::set<std::string>{c.name});
    EXPECT_EQ(attributesOf(dir / c.name), tags);
  }
}

TEST(UserAttributes, SourceStaysWhereTheResultCannotHoldThem) {
  TempDir dir;
  const std::string source = writeFile(dir / "tagged.jpg", makeJpeg({}));
  tag(source, {{"user.xdg.tags", "holiday"}});
  {
    // The refusal lasts as long as this object, so the inner braces end it before the rerun below.
    const NoUserAttributes refused;
    TaskRef task = processOne(source, ModeCompress, deletingSources());
    ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
    EXPECT_EQ(task->SourceKept, KeptReason::AttributesNotCarried);
    EXPECT_EQ(task->SourceKeptReason,
              "the result cannot hold the extended attribute user.xdg.tags: Operation not "
              "supported");
    // Conversion still counts as completed; only the deletion is held back, which leaves both
    // files.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"tagged.jpg", "tagged.jxl"}));
  }
  // A rerun finds the result without the tags, and the source stays all the same.
  TaskRef task = processOne(source, ModeCompress, deletingSources());
  // Attributes could be stored again by now, yet the existing result is reported as it is and not
  // given the missing tag.
  EXPECT_EQ(task->Note, NoteAlreadyConverted);
  EXPECT_EQ(task->SourceKept, KeptReason::AttributesNotCarried);
  EXPECT_EQ(task->SourceKeptReason, "its result lacks its extended attribute user.xdg.tags");
  EXPECT_TRUE(exists(source));
}

}  // namespace
}  // namespace tavrin::test

#include "engine/scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace tavrin::test {
namespace {

std::vector<std::string> pathsOf(const std::vector<DiscoveredFile>& files) {
  std::vector<std::string> out;
  for (const DiscoveredFile& f : files) out.push_back(f.Path);
  return out;
}

TEST(Scanner, ExtensionsAreJudgedByNameForEachMode) {
  const struct {
    const char* path;
    bool compress, restore;
  } cases[] = {
      {"/a/PHOTO.JPG", true, false}, {"a.jpeg", true, false},        {"b.Png", true, false},
      {"c.jxl", false, true},        {"photo.jpe", false, false},    {"x.jfif", false, false},
      {"noext", false, false},       {"dir.jpg/file", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSupportedForMode(c.path, ModeCompress), c.compress) << c.path;
    EXPECT_EQ(isSupportedForMode(c.path, ModeRestore), c.restore) << c.path;
    EXPECT_EQ(isSupportedForMode(c.path, static_cast<WorkflowMode>(7)), c.restore) << c.path;
  }
}

class ScannerTree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.jpg", "b.PNG", "c.jxl", "notes.txt", "z/d.jpeg", "photo.$temp$.jxl",
                             "x.$temp$.jpg", "z/deep/e.jpg"}) {
      writeFile(dir / name, std::string(10, 'x'));
    }
  }
  TempDir dir;
};

TEST_F(ScannerTree, FolderIsWalkedDepthFirstInByteOrderWithoutTemporaries) {
  const std::string d = dir.path();
  EXPECT_EQ(
      pathsOf(ScanInputs({d}, ModeCompress)),
      (std::vector<std::string>{d + "/a.jpg", d + "/b.PNG", d + "/z/d.jpeg", d + "/z/deep/e.jpg"}));
  EXPECT_EQ(pathsOf(ScanInputs({d}, ModeRestore)), std::vector<std::string>{d + "/c.jxl"});
  EXPECT_EQ(ScanInputs({d}, ModeCompress).front().Size, 10);
}

TEST_F(ScannerTree, DuplicatesKeepTheirFirstPositionAndMissingPathsAddNothing) {
  const std::string d = dir.path();
  EXPECT_EQ(
      pathsOf(
          ScanInputs({d + "/z//d.jpeg", d + "/nope.jpg", d, d + "/", d + "/a.jpg"}, ModeCompress)),
      (std::vector<std::string>{d + "/z/d.jpeg", d + "/a.jpg", d + "/b.PNG", d + "/z/deep/e.jpg"}));
  EXPECT_TRUE(ScanInputs({}, ModeCompress).empty());
}

TEST_F(ScannerTree, SymbolicLinksAreEntriesNotFolders) {
  ASSERT_EQ(::symlink((dir / "z").c_str(), (dir / "link.jpg").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "z").c_str(), (dir / "zz").c_str()), 0);
  const auto found = ScanInputs({dir.path()}, ModeCompress);
  EXPECT_EQ(pathsOf(found),
            (std::vector<std::string>{dir / "a.jpg", dir / "b.PNG", dir / "link.jpg",
                                      dir / "z/d.jpeg", dir / "z/deep/e.jpg"}));
  EXPECT_EQ(found[2].Size, static_cast<std::int64_t>((dir / "z").size()));
}

TEST_F(ScannerTree, RelativeInputsStayRelativeAndClean) {
  ScopedCwd cwd(dir.path());
  EXPECT_EQ(pathsOf(ScanInputs({".", "./z/../a.jpg"}, ModeCompress)),
            (std::vector<std::string>{"a.jpg", "b.PNG", "z/d.jpeg", "z/deep/e.jpg"}));
}

TEST_F(ScannerTree, ModeDetectionCountsWithoutDuplicateTests) {
  const std::string d = dir.path();
  EXPECT_EQ(DetectSuggestedMode({d}), std::make_pair(4, 1));
  EXPECT_EQ(DetectSuggestedMode({d, d, d + "/c.jxl", d + "/nope.jxl"}), std::make_pair(8, 3));
  // A temporary named directly is counted: the marker is only a walking rule.
  EXPECT_EQ(DetectSuggestedMode({d + "/photo.$temp$.jxl"}), std::make_pair(0, 1));
  EXPECT_EQ(DetectSuggestedMode({}), std::make_pair(0, 0));
}

}  // namespace
}  // namespace tavrin::test

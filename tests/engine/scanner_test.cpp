/*
 * Checks how named files and folders become the list of pictures to work on: chosen by extension
 * for the mode, walked depth first in byte order, and each listed once under its absolute path.
 * The fixture lays out the same small tree for each of its tests, and the results of ScanInputs
 * are compared as whole ordered lists, so a wrong order fails as surely as a wrong file. The last
 * test calls WalkInputs directly and collects what it reports through callbacks, including names
 * passed over and inputs that do not exist.
 */
#include "engine/scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/path_names.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Keeps the order of the scan, which the tests compare along with the paths.
std::vector<std::string> pathsOf(const std::vector<DiscoveredFile>& files) {
  std::vector<std::string> out;
  for (const DiscoveredFile& f : files) out.push_back(f.Path);
  return out;
}

TEST(Scanner, ExtensionsAreJudgedByNameForEachMode) {
  // The whole extension has to match, in any letter case: v.jfi and u.jpgx come close but are
  // refused. In dir.jpg/file the dot belongs to the folder, so the file has no extension. None of
  // these paths exists on disk.
  const struct {
    const char* path;
    bool compress, restore;
  } cases[] = {
      {"/a/PHOTO.JPG", true, false}, {"a.jpeg", true, false},        {"b.Png", true, false},
      {"c.jxl", false, true},        {"photo.jpe", true, false},     {"x.jfif", true, false},
      {"Y.JFIF", true, false},       {"z.JpE", true, false},         {"w.JPEG", true, false},
      {"v.jfi", false, false},       {"u.jpgx", false, false},       {"c.JXL", false, true},
      {"noext", false, false},       {"dir.jpg/file", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSupportedForMode(c.path, ModeCompress), c.compress) << c.path;
    EXPECT_EQ(isSupportedForMode(c.path, ModeRestore), c.restore) << c.path;
    // A mode value of 7 is expected to be judged as restoring is, so c.jxl is accepted and a.jpeg
    // is not.
    EXPECT_EQ(isSupportedForMode(c.path, static_cast<WorkflowMode>(7)), c.restore) << c.path;
  }
}

class ScannerTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two names carry the temporary mark before a supported extension, one for each mode, so it
    // must be the mark that keeps them out of a scan. Every file is 10 bytes long.
    for (const char* name : {"a.jpg", "b.PNG", "c.jxl", "notes.txt", "z/d.jpeg", "photo.$temp$.jxl",
                             "x.$temp$.jpg", "z/deep/e.jpg"}) {
      writeFile(dir / name, std::string(10, 'x'));
    }
  }
  // GoogleTest builds a new fixture for each test, so links added by one test are not seen by the
  // next.
  TempDir dir;
};

TEST_F(ScannerTree, FolderIsWalkedDepthFirstInByteOrderWithoutTemporaries) {
  const std::string d = dir.path();
  // In z the file d.jpeg comes before the folder deep, because the dot sorts below the letter e in
  // byte order.
  EXPECT_EQ(
      pathsOf(ScanInputs({d}, ModeCompress)),
      (std::vector<std::string>{d + "/a.jpg", d + "/b.PNG", d + "/z/d.jpeg", d + "/z/deep/e.jpg"}));
  EXPECT_EQ(pathsOf(ScanInputs({d}, ModeRestore)), std::vector<std::string>{d + "/c.jxl"});
  EXPECT_EQ(ScanInputs({d}, ModeCompress).front().Size, 10);
}

TEST_F(ScannerTree, DuplicatesKeepTheirFirstPositionAndMissingPathsAddNothing) {
  const std::string d = dir.path();
  // The first input, with its doubled slash, is the same file as z/d.jpeg and so takes the first
  // place; the walk of the folder then leaves it out. The folder named again with a trailing slash
  // and a.jpg add nothing new.
  EXPECT_EQ(
      pathsOf(
          ScanInputs({d + "/z//d.jpeg", d + "/nope.jpg", d, d + "/", d + "/a.jpg"}, ModeCompress)),
      (std::vector<std::string>{d + "/z/d.jpeg", d + "/a.jpg", d + "/b.PNG", d + "/z/deep/e.jpg"}));
  EXPECT_TRUE(ScanInputs({}, ModeCompress).empty());
}

TEST_F(ScannerTree, SymbolicLinksAreEntriesNotFolders) {
  // Both links lead to a folder. This one is listed because its name ends in .jpg; zz has no
  // extension and does not appear.
  ASSERT_EQ(::symlink((dir / "z").c_str(), (dir / "link.jpg").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "z").c_str(), (dir / "zz").c_str()), 0);
  const auto found = ScanInputs({dir.path()}, ModeCompress);
  EXPECT_EQ(pathsOf(found),
            (std::vector<std::string>{dir / "a.jpg", dir / "b.PNG", dir / "link.jpg",
                                      dir / "z/d.jpeg", dir / "z/deep/e.jpg"}));
  // The size is that of the link itself, which is the length of the path it holds, not the size of
  // what it leads to.
  EXPECT_EQ(found[2].Size, static_cast<std::int64_t>((dir / "z").size()));
}

TEST_F(ScannerTree, OneFileNamedManyWaysIsOneAbsoluteEntry) {
  // A link named as an input, or inside an input's path, is followed, unlike one met during a
  // walk. Files reached through it are listed under z, so they coincide with the same files named
  // directly.
  ASSERT_EQ(::symlink((dir / "z").c_str(), (dir / "linked").c_str()), 0);
  // Relative inputs are resolved from here: "." is z/deep and "../.." is the root of the tree.
  ScopedCwd cwd(dir / "z/deep");
  const std::string e = dir / "z/deep/e.jpg";
  // In the linked folder case e.jpg is named first and keeps its place, the walk of the link then
  // adds only d.jpeg, and "." adds nothing.
  const struct {
    const char* name;
    std::vector<std::string> inputs;
    std::vector<std::string> want;
  } cases[] = {
      {"relative then absolute", {"e.jpg", e}, {e}},
      {"dot and dot-dot", {"./e.jpg", "../deep/e.jpg", "../../z/deep/./e.jpg"}, {e}},
      {"a linked folder", {dir / "linked/deep/e.jpg", dir / "linked", "."}, {e, dir / "z/d.jpeg"}},
      {"the working folder", {".", "../.."}, {e, dir / "a.jpg", dir / "b.PNG", dir / "z/d.jpeg"}},
      {"a folder, then one inside it",
       {dir.path(), dir / "z"},
       {dir / "a.jpg", dir / "b.PNG", dir / "z/d.jpeg", e}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pathsOf(ScanInputs(c.inputs, ModeCompress)), c.want);
  }
}

TEST(Scanner, FoldersBelowTheDepthCapArePassedOver) {
  TempDir dir;
  std::string deepest = dir.path();
  // Makes one file at each depth, ending one level below the cap. With a cap of 3 there would be
  // at1 to at4, and only at1 to at3 may be found.
  for (int depth = 1; depth <= kMaxScanDepth + 1; ++depth) {
    deepest += "/d";
    writeFile(deepest + "/at" + std::to_string(depth) + ".jpg", "x");
  }
  const std::vector<DiscoveredFile> found = ScanInputs({dir.path()}, ModeCompress);
  ASSERT_EQ(found.size(), static_cast<std::size_t>(kMaxScanDepth));
  // A file named at... sorts before the folder d beside it, so the last entry is the deepest one
  // found.
  EXPECT_EQ(BaseName(found.back().Path), "at" + std::to_string(kMaxScanDepth) + ".jpg");
}

// An input named that does not exist is reported as given, so that an add can say so.
TEST_F(ScannerTree, WalkReportsBothKindsAndWhatItPassedOver) {
  std::vector<std::pair<std::string, WorkflowMode>> found;
  std::vector<std::string> passed, missing;
  const ScanSink sink{
      .found = [&](DiscoveredFile&& f,
                   WorkflowMode kind) { found.emplace_back(std::string(BaseName(f.Path)), kind); },
      .passedOver = [&](std::string_view name) { passed.emplace_back(name); },
      .missing = [&](const std::string& input) { missing.push_back(input); }};
  const std::string typo = dir / "IMG_0001.jgp";
  // With both kinds wanted, a single walk reports each file with the mode that fits it, here c.jxl
  // for restoring among the pictures for compressing.
  WalkInputs({dir.path(), typo}, {.compress = true, .restore = true}, {}, sink);
  EXPECT_EQ(missing, std::vector<std::string>{typo});
  EXPECT_EQ(found, (std::vector<std::pair<std::string, WorkflowMode>>{{"a.jpg", ModeCompress},
                                                                      {"b.PNG", ModeCompress},
                                                                      {"c.jxl", ModeRestore},
                                                                      {"d.jpeg", ModeCompress},
                                                                      {"e.jpg", ModeCompress}}));
  // The two temporaries are in neither list: they are skipped without being reported.
  EXPECT_EQ(passed, std::vector<std::string>{"notes.txt"});

  // The sink keeps appending to the same vector, so the entries of the first walk must go before
  // the second is judged.
  found.clear();
  std::stop_source stopped;
  // The stop is requested before the walk starts, so not even the first file may be reported.
  stopped.request_stop();
  WalkInputs({dir.path()}, {.compress = true}, stopped.get_token(), sink);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace tavrin::test

/*
 * Exercises file writing, folder creation and reading against a real temporary folder. The tests
 * of WriteFileAtomically look at two things after a success or a forced failure: the contents
 * under the target name, and the number of entries in the folder, which gives away a leftover
 * temporary. The remaining tests fix which existing objects are accepted and which are refused.
 */
#include "model/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "support/files.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Counts files and folders of one level, hidden ones included. The braces become a default
// iterator, which is the end of the listing.
std::size_t entriesIn(const std::string& dir) {
  return std::distance(fs::directory_iterator(dir), {});
}

TEST(WriteFileAtomically, ReplacesContentsAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string file = test::writeFile(dir / "a.json", "old contents, longer than the new");
  ASSERT_TRUE(WriteFileAtomically(file, "new", 0644));
  EXPECT_EQ(test::readFile(file), "new");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(WriteFileAtomically, FailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  const std::string file = test::writeFile(dir / "stats.json", "{\"savedBytes\": 1}");
  // A file-size limit makes the write fail the way a full disk does.
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again later. With 8 bytes allowed, the 100
  // byte write must fail.
  small.rlim_cur = 8;
  // SIGXFSZ would end the test program by default; ignored, it lets the write return the error
  // "File too large".
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const Status s = WriteFileAtomically(file, std::string(100, 'x'), 0644);
  // Limit and handler apply to the whole process, so they are restored before the first ASSERT can
  // leave the test.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message.find("File too large"), std::string::npos) << s.error().message;
  EXPECT_EQ(test::readFile(file), "{\"savedBytes\": 1}");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(WriteFileAtomically, FailedRenameRemovesTheTemporary) {
  test::TempDir dir;
  // A file cannot be renamed over a folder, so the failure comes at the last step, when the
  // temporary has already been written and has to be removed.
  fs::create_directories(dir / "taken/child");
  EXPECT_FALSE(WriteFileAtomically(dir / "taken", "x", 0644));
  EXPECT_TRUE(fs::is_directory(dir / "taken/child"));
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A rename onto the link's own path would replace the link with a plain file and leave the real
// one old. The link has to be followed first.
TEST(WriteFileAtomically, WritesThroughASymbolicLink) {
  test::TempDir dir;
  const std::string real = test::writeFile(dir / "dotfiles/settings.json", "old");
  fs::create_symlink(real, dir / "settings.json");
  ASSERT_TRUE(WriteFileAtomically(dir / "settings.json", "new", 0644));
  EXPECT_TRUE(fs::is_symlink(dir / "settings.json"));
  EXPECT_EQ(test::readFile(real), "new");
}

// Folders that already exist count as success, so the call can be repeated. A plain file in the
// way is a failure, whether it stands as a parent or as the last part.
TEST(CreateDirectories, MakesMissingParentsOnly) {
  test::TempDir dir;
  EXPECT_TRUE(CreateDirectories(dir / "a/b/c", 0755));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(CreateDirectories(dir / "a/b/c", 0755));
  test::writeFile(dir / "file", "");
  EXPECT_FALSE(CreateDirectories(dir / "file/sub", 0755));
  EXPECT_FALSE(CreateDirectories(dir / "file", 0755));
}

TEST(ReadRegularFile, RefusesFoldersDevicesAndMissingFiles) {
  test::TempDir dir;
  // The explicit length of 3 keeps the NUL in the contents, which must be read back whole.
  EXPECT_EQ(ReadRegularFile(test::writeFile(dir / "f", std::string("a\0b", 3))),
            std::string("a\0b", 3));
  EXPECT_EQ(ReadRegularFile(dir.path()), std::nullopt);
  EXPECT_EQ(ReadRegularFile("/dev/null"), std::nullopt);
  EXPECT_EQ(ReadRegularFile(dir / "missing"), std::nullopt);
}

}  // namespace
}  // namespace tavrin

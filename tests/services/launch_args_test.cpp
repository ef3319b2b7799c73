/*
 * Checks how command-line words become a mode, a list of paths and a request for help or version.
 * Arguments are passed as plain string vectors, and list files are created in a temporary folder
 * because accepting one deletes it. Several tests therefore check both the parsed paths and
 * whether the file still exists.
 */
#include "services/launch_args.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/files.h"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;

TEST(ParseLaunchArgs, ModesOptionsAndPaths) {
  // The last mode given wins, and options match regardless of case and surrounding blanks. Unknown
  // words with two dashes are dropped, while "-x" stays a path. Paths are trimmed but keep their
  // case and inner spaces. The word after --file-list is taken as a file name, so in the last case
  // --compress sets no mode.
  struct {
    Strings args;
    bool hasArgs;
    std::optional<WorkflowMode> mode;
    Strings paths;
  } cases[] = {
      {{}, false, std::nullopt, {}},
      {{"   "}, true, std::nullopt, {}},
      {{"--compress", "--restore"}, true, ModeRestore, {}},
      {{"--restore", "--Compress"}, true, ModeCompress, {}},
      {{" --RESTORE\t", "a.jxl"}, true, ModeRestore, {"a.jxl"}},
      {{"--verbose", "--files", "-x", " B.JPG "}, true, std::nullopt, {"-x", "B.JPG"}},
      {{"a b.png", "", "/p/Q.jpg"}, true, std::nullopt, {"a b.png", "/p/Q.jpg"}},
      {{"x.jpg", "--file-list"}, true, std::nullopt, {"x.jpg"}},
      {{"--file-list", "/no/such/list", "y.jpg"}, true, std::nullopt, {"y.jpg"}},
      {{"--file-list", "--compress"}, true, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    const LaunchArgs r = ParseLaunchArgs(c.args);
    EXPECT_EQ(r.HasArgs, c.hasArgs) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.Mode, c.mode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.Paths, c.paths) << ::testing::PrintToString(c.args);
  }
}

TEST(ParseLaunchArgs, ListFileIsReadInPlaceAndConsumed) {
  test::TempDir dir;
  // The text begins with a UTF-8 byte order mark, mixes line endings, has a blank line and ends
  // without a newline. None of that may show up in the paths.
  const std::string list = test::writeFile(dir / "list.txt",
                                           "\xEF\xBB\xBF"
                                           "a.jpg\r\n\r\n   b.png  \r\n--restore\nlast.jpg");
  const LaunchArgs r =
      ParseLaunchArgs(Strings{"first.jpg", "--FILE-LIST", list, "--compress", "z.png"});
  EXPECT_EQ(r.Mode, ModeCompress);
  // List entries take the place of the option between first.jpg and z.png. A line reading
  // --restore counts as a path, so the mode stays with --compress.
  EXPECT_EQ(r.Paths, (Strings{"first.jpg", "a.jpg", "b.png", "--restore", "last.jpg", "z.png"}));
  EXPECT_FALSE(std::filesystem::exists(list));
}

TEST(ParseLaunchArgs, ListFileNameIsTakenUntrimmed) {
  test::TempDir dir;
  const std::string list = test::writeFile(dir / "list.txt", "a.jpg");
  // The trailing space names a file that does not exist. Trimming it would read and delete the
  // real list.
  EXPECT_EQ(ParseLaunchArgs(Strings{"--file-list", list + " "}).Paths, Strings{});
  EXPECT_TRUE(std::filesystem::exists(list));
}

TEST(ParseLaunchArgs, OnlyAFileThatLooksLikeAListIsReadAndDeleted) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  const std::string secret = test::writeFile(dir / "id_ed25519", "b.jpg\n");
  std::filesystem::create_symlink(secret, dir / "link");
  // The explicit length of 11 is needed because the text holds zero bytes, at which a plain
  // literal would end after three.
  test::writeFile(dir / "photo.jpg", std::string("\xFF\xD8\xFF\0\0b.jpg\n", 11));
  test::writeFile(dir / "huge", "b.jpg\n");
  // Grows the 6-byte file to 17 MiB without writing that much data.
  std::filesystem::resize_file(dir / "huge", 17 << 20);
  std::vector<std::string> lists = {dir / "folder", "/dev/null", dir / "link", dir / "photo.jpg",
                                    dir / "huge"};
  if (::geteuid() == 0) {  // only root can give a file away
    const std::string theirs = test::writeFile(dir / "theirs", "b.jpg\n");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    lists.push_back(theirs);
  }
  for (const std::string& list : lists) {
    // The refused list's name is still consumed, so it must not turn up as a path, and parsing
    // goes on with a.jpg.
    EXPECT_EQ(ParseLaunchArgs(Strings{"--file-list", list, "a.jpg"}).Paths, Strings{"a.jpg"})
        << list;
    EXPECT_TRUE(std::filesystem::exists(list)) << list;
  }
  // The symlink's target must survive unchanged too, not just the link.
  EXPECT_EQ(test::readFile(secret), "b.jpg\n");
}

TEST(ParseLaunchArgs, RelativeLinesOfAHandedOverListAreTakenFromTheLaunchsFolder) {
  test::TempDir dir;
  const std::string list = test::writeFile(dir / "list.txt", "a.jpg\n/p/b.png\nsub/c.jpg\n");
  // Relative lines are joined to the folder passed as second argument, while /p/b.png is already
  // absolute and stays as it is.
  EXPECT_EQ(ParseLaunchArgs(Strings{"--file-list", list}, "/home/u/Pictures").Paths,
            (Strings{"/home/u/Pictures/a.jpg", "/p/b.png", "/home/u/Pictures/sub/c.jpg"}));
  EXPECT_FALSE(std::filesystem::exists(list));
}

TEST(FindInfoRequest, HelpOrVersionAnywhereButAsAListFileName) {
  // Requests match as whole words, trimmed and in any case, so --helpful and -h ask for nothing.
  // With --version before --help the answer is Version.
  struct {
    Strings args;
    InfoRequest request;
  } cases[] = {
      {{}, InfoRequest::None},
      {{"a.jpg", "--compress"}, InfoRequest::None},
      {{"--help"}, InfoRequest::Help},
      {{"a.jpg", " --VERSION "}, InfoRequest::Version},
      {{"--version", "--help"}, InfoRequest::Version},
      {{"--file-list", "--help", "a.jpg"}, InfoRequest::None},
      {{"-h", "help", "--helpful"}, InfoRequest::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindInfoRequest(c.args), c.request) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace tavrin

#include "app/desktop_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/handover_args.h"
#include "support/files.h"
#include "support/scoped.h"

namespace tavrin::app {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// A search path holding only the openers a test puts there; each records its arguments, one
// per line, in a file named after it.
class Openers : public ::testing::Test {
 protected:
  void install(const std::string& name) {
    writeFile(
        bin / name,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + (bin / name) + ".args\n",
        0755);
  }
  std::string argsOf(const std::string& name) {
    const std::string path = bin / (name + ".args");
    for (int i = 0; i < 100 && !test::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return readFile(path);
  }

  TempDir bin;
  test::ScopedEnv path_{"PATH", bin.path().c_str()};
};

TEST_F(Openers, UrlGoesToGioOpenAsOneArgument) {
  install("gio");
  install("xdg-open");
  ASSERT_TRUE(openExternalURL(nullptr, "https://example.org/a b/é?q=1"));
  EXPECT_EQ(argsOf("gio"), "open\nhttps://example.org/a b/é?q=1\n");
  EXPECT_FALSE(test::exists(bin / "xdg-open.args"));
}

TEST_F(Openers, XdgOpenWhenGioIsMissing) {
  install("xdg-open");
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
  ASSERT_TRUE(openLocalPath(nullptr, photo));
  EXPECT_EQ(argsOf("xdg-open"), photo + "\n");
}

TEST_F(Openers, ErrorsSayWhatFailed) {
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
  struct {
    Status got;
    std::string want;
  } cases[] = {
      {openExternalURL(nullptr, ""), "empty URL"},
      {openExternalURL(nullptr, "https://example.org"),
       "no URL opener available for https://example.org"},
      {openExternalURL(nullptr, "--help"), "invalid URL: --help"},
      {openLocalPath(nullptr, ""), "file does not exist"},
      {openLocalPath(nullptr, files / "gone.jpg"),
       "stat " + (files / "gone.jpg") + ": No such file or directory"},
      {openLocalPath(nullptr, photo), "no file opener available for a.jpg"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.got) << c.want;
    EXPECT_EQ(c.got.error().message, c.want);
  }
}

TEST(HandedOverArgs, RelativePathsFollowTheLaunchingFolder) {
  struct {
    std::vector<std::string> args;
    std::vector<std::string> want;
  } cases[] = {
      {{"a.jpg", " b.png ", "/abs/c.jpg"}, {"/home/u/a.jpg", "/home/u/b.png", "/abs/c.jpg"}},
      {{"--restore", "--FILE-LIST", "list.txt", "-x"},
       {"--restore", "--FILE-LIST", "/home/u/list.txt", "/home/u/-x"}},
      {{"  ", "--unknown", "sub/d.jxl"}, {"  ", "--unknown", "/home/u/sub/d.jxl"}},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveHandedOverArgs(c.args, "/home/u"), c.want);
  EXPECT_EQ(resolveHandedOverArgs({"a.jpg"}, ""), std::vector<std::string>{"a.jpg"});
}

}  // namespace
}  // namespace tavrin::app

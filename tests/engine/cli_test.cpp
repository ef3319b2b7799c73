// tavrin-cli run as a user runs it, on folders of generated photos.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "cli_fixture.h"

namespace tavrin::test {
namespace {

using Cli = CliFixture;

// Usage errors exit with 2, which keeps them apart from 1, the status of a run in which a file
// failed.
TEST_F(Cli, HelpAndUsageErrors) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // found in stdout for 0, in stderr otherwise
  } cases[] = {
      {{"--help"}, 0, "Usage: tavrin-cli compress|restore"},
      {{"restore", "-h"}, 0, "--source keep|trash|delete"},
      {{}, 2, "missing command (compress, restore or verify)"},
      {{"shrink", "x"}, 2, "unknown command 'shrink'"},
      {{"compress"}, 2, "no files or folders given"},
      {{"compress", "--effort", "0", "x"}, 2, "--effort takes a number from 1 to 9, not '0'"},
      {{"compress", "--jobs=abc", "x"}, 2, "--jobs takes a number from 1 to 256, not 'abc'"},
      {{"compress", "--source", "shred", "x"}, 2, "--source takes keep, trash or delete"},
      {{"compress", "--jobs"}, 2, "option --jobs needs a value"},
      {{"compress", "--bogus", "x"}, 2, "unknown option '--bogus'"},
      {{"compress", "-0", "x"}, 2, "--null applies to --files-from, which is missing"},
      {{"compress", "--files-from", "/no/such/list"}, 2, "open /no/such/list: No such file"},
  };
  for (const auto& c : cases) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.message), std::string::npos)
        << r.out << r.err;
  }
}

// As `tavrin-cli compress *` expands in a folder holding a file named like an option.
TEST_F(Cli, ArgumentsAfterTheFirstPathOrADoubleDashAreAlwaysPaths) {
  // The name that looks like an option stands at index 2 in each row, since the loop creates a
  // file called `args[2]`. A new row has to keep to that.
  const std::vector<std::string> commands[] = {
      {"compress", "a.jpg", "-sdelete"},
      {"compress", "a.jpg", "--source=delete"},
      {"compress", "--", "-sdelete", "a.jpg"},
  };
  for (const auto& args : commands) {
    TempDir dir;
    const std::string photo = writeFile(dir / "a.jpg", makeJpeg({}));
    writeFile(dir / args[2], "not a photo");  // named like an option
    const CliRun r = run(args, dir.path());
    // The file that is not a photo may affect the exit status, so the check rules out nothing but
    // a usage error.
    EXPECT_NE(r.exitCode, 2) << r.err;
    // Had the name been taken as an option, the photo would have been deleted after its
    // conversion. The comparison relies on makeJpeg giving the same bytes for the same settings.
    EXPECT_EQ(readFile(photo), makeJpeg({})) << args[2];
    EXPECT_TRUE(exists(dir / "a.jxl")) << r.out << r.err;
  }
  // Where names sort by bytes the option-like name comes first: nothing is done at all.
  TempDir dir;
  const std::string photo = writeFile(dir / "a.jpg", makeJpeg({}));
  writeFile(dir / "-sdelete", "not a photo");
  const CliRun r = run({"compress", "-sdelete", "a.jpg"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("'-sdelete' is an option and also a file here"), std::string::npos) << r.err;
  // Neither a result nor a deletion: the command was refused before it touched the photo.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"-sdelete", "a.jpg"}));
}

TEST_F(Cli, CompressThenRestoreWithDeletionGivesBackTheSameFiles) {
  TempDir dir;
  // The results drop the extension: both "sub/b.jpeg" and "sub/E.JPE" turn into a plain ".jxl"
  // name. As the sources are gone by the time of the restore, the spelling of each extension has
  // to come out of the JXL itself.
  const struct {
    std::string source, restored, bytes;
  } originals[] = {
      {"a.jpg", "a.jpg", makeJpeg({.seed = 1})},
      {"sub/b.jpeg", "sub/b.jpeg", makeJpeg({.seed = 2})},
      {"-c.jpg", "-c.jpg", makeJpeg({.seed = 3})},
      {"d.jfif", "d.jfif", makeJpeg({.width = 128, .height = 96, .seed = 4})},
      {"sub/E.JPE", "sub/E.JPE", makeJpeg({.width = 96, .height = 128, .seed = 5})},
  };
  for (const auto& o : originals) writeFile(dir / o.source, o.bytes);

  CliRun r =
      run({"compress", "--jobs", "2", "--effort=7", "--source", "delete", "--", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Compressed 5 of 5 files"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Skipped 0, failed 0."), std::string::npos) << r.out;
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{"-c.jxl", "a.jxl", "d.jxl", "sub", "sub/E.jxl", "sub/b.jxl"}));

  r = run({"restore", "-s", "delete", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Restored 5 of 5 files"), std::string::npos) << r.out;
  for (const auto& o : originals) EXPECT_EQ(readFile(dir / o.restored), o.bytes) << o.restored;
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{"-c.jpg", "a.jpg", "d.jfif", "sub", "sub/E.JPE", "sub/b.jpeg"}));
}

// Five arguments lead to one file: its folder, a relative path, an absolute path, a path through a
// symbolic link, and one that enters the link and leaves it again with "..". They must count as a
// single file, hence "1 of 1".
TEST_F(Cli, APhotoNamedManyWaysIsConvertedOnce) {
  TempDir dir;
  writeFile(dir / "photos/IMG_1.jpg", makeJpeg({.seed = 1}));
  ASSERT_EQ(::symlink((dir / "photos").c_str(), (dir / "linked").c_str()), 0);
  const CliRun r = run({"compress", "photos", "./photos/IMG_1.jpg", dir / "photos/IMG_1.jpg",
                        "linked/IMG_1.jpg", "linked/../photos/IMG_1.jpg"},
                       dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Compressed 1 of 1 file:"), std::string::npos) << r.out;
  EXPECT_TRUE(exists(dir / "photos/IMG_1.jxl"));
  // A second conversion of the same photo would find photo's first result name taken and move on
  // to the numbered one.
  EXPECT_FALSE(exists(dir / "photos/IMG_1 (2).jxl"));
}

TEST_F(Cli, TrashedSourcesLandInTheDesktopTrash) {
  TempDir dir, data;
  const std::string original = makeJpeg({});
  writeFile(dir / "photo.jpg", original);
  // spawn() hands the test's environment to the child, so the variable must be set before run()
  // and stay set until it returns.
  ScopedEnv trashHome("XDG_DATA_HOME", data.path().c_str());  // never the user's own trash
  const CliRun r = run({"compress", "--source", "trash", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(dir.names(), std::set<std::string>{"photo.jxl"});
  EXPECT_EQ(readFile(data / "Trash/files/photo.jpg"), original);
}

TEST_F(Cli, ResultIsFlushedToDiskBeforeTheSourceIsDeleted) {
  if (!exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  writeFile(dir / "photo.jpg", makeJpeg({}));
  ScopedEnv noLeakCheck("ASAN_OPTIONS", "detect_leaks=0");  // its ptrace clashes with strace
  const std::string log = io_ / "trace";
  // strace follows every thread (`-f`) and writes to its own log, which leaves the program's
  // output as it is. It also passes on the exit status of the program it runs, so the check for 0
  // still speaks of tavrin-cli.
  const CliRun r = run({"compress", "--source", "delete", dir.path()}, "/",
                       {"/usr/bin/strace", "-f", "-qq", "-o", log, "-e",
                        "trace=fsync,fdatasync,renameat2,rename,link,unlink,unlinkat"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(dir.names(), std::set<std::string>{"photo.jxl"});

  // After the result takes its final name: the file and its folder are flushed, then the
  // source goes.
  std::vector<std::string> calls;
  // Each traced call is sorted by the first test it meets. strace prints paths in quotes, so the
  // closing quote in the pattern means that the path ends there, and "= 0" keeps to calls that
  // succeeded. Lines that match nothing, such as the removal of some other file, are dropped. The
  // list is compared as a whole, so a missing flush fails the test, and so does a flush that comes
  // after the source is deleted.
  std::istringstream lines(readFile(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("photo.jxl\"") != std::string::npos && line.find("= 0") != std::string::npos) {
      calls.push_back("final");
    } else if (line.find("fsync(") != std::string::npos && line.find("= 0") != std::string::npos) {
      calls.push_back("fsync");
    } else if (line.find("unlink") != std::string::npos &&
               line.find(dir / "photo.jpg\"") != std::string::npos) {
      calls.push_back("delete source");
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"final", "fsync", "fsync", "delete source"}));
}

// Four paths with four fates: one photo converts, one is refused for its colours, one is cut in
// half, and one does not exist.
TEST_F(Cli, FailuresAreListedWithTheirMessagesAndSetTheExitStatus) {
  TempDir dir;
  writeFile(dir / "good.jpg", makeJpeg({}));
  writeFile(dir / "cmyk.jpg", makeJpeg({.cmyk = true}));
  const std::string whole = makeJpeg({.seed = 3});
  const std::string cut = whole.substr(0, whole.size() / 2);
  writeFile(dir / "cut.jpg", cut);
  const CliRun r = run({"compress", "--source", "delete", dir.path(), dir / "missing"});
  EXPECT_EQ(r.exitCode, 1);
  // The sentence a person acts on, then the encoder's own words for whoever digs deeper.
  EXPECT_NE(r.out.find(dir / "cmyk.jpg" +
                       ": CMYK JPEGs can't be converted without loss. The original was kept.\n"
                       "    the JXL encoder cannot keep this JPEG's bytes"),
            std::string::npos)
      << r.out;
  // Then the step that failed and what the file declares, from the encoder's own results.
  EXPECT_NE(r.out.find("\n    step: encoding\n    file: JPEG, 64x48 pixels declared\n"),
            std::string::npos)
      << r.out;
  // A cut photo is kept even when sources are deleted, and the line says why.
  EXPECT_NE(
      r.out.find(dir / "cut.jpg" + ": The file is cut short or damaged. The original was kept."),
      std::string::npos)
      << r.out;
  EXPECT_EQ(readFile(dir / "cut.jpg"), cut);
  // The missing path is reported on standard error and is not part of the count: the 3 files are
  // good, cmyk and cut, of which the last two failed.
  EXPECT_NE(r.out.find("Compressed 1 of 3 files"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("failed 2."), std::string::npos) << r.out;
  // Standard error holds our one line, and libjxl's own lines about the files it refused.
  std::istringstream err(r.err);
  // The first line must be about the missing path, so that message has to be printed before the
  // encoder writes anything of its own.
  std::string line;
  ASSERT_TRUE(std::getline(err, line)) << r.err;
  EXPECT_EQ(line, "tavrin-cli: cannot read '" + (dir / "missing") + "': No such file or directory");
  while (std::getline(err, line)) EXPECT_TRUE(line.starts_with("./lib/jxl/")) << line;

  // In a restore the file kept is the JXL, and a terminal has no rows to copy details from.
  const std::string jxl = readFile(dir / "good.jxl");
  // Half of a valid JXL, made from the result of the run above, so this part depends on good.jpg
  // having been converted.
  writeFile(dir / "cut.jxl", jxl.substr(0, jxl.size() / 2));
  const CliRun back = run({"restore", dir / "cut.jxl"});
  EXPECT_NE(
      back.out.find(dir / "cut.jxl" + ": The file is cut short or damaged. The JXL file was kept."),
      std::string::npos)
      << back.out;
  EXPECT_EQ(back.out.find("row's menu"), std::string::npos) << back.out;
}

// Temporary files in the folder: encodes under way.
std::size_t temporaries(const TempDir& dir) {
  std::size_t n = 0;
  for (const std::string& name : dir.names()) n += name.find(".$temp$") != std::string::npos;
  return n;
}

TEST_F(Cli, CtrlCStopsCleanlyWithNoTemporaryFileLeft) {
  TempDir dir;
  // With two jobs, two pictures are being encoded and two are waiting when the signal comes. None
  // of them is finished, so the summary speaks of 4 files.
  for (int i = 0; i < 4; ++i) writeFile(dir / ("p" + std::to_string(i) + ".png"), slowPng());
  const std::set<std::string> before = dir.names();

  // start() and not run(), because the signal has to be sent while the program is at work.
  const pid_t pid = start({"compress", "--jobs", "2", "--effort", "9", dir.path()}, "/");
  while (temporaries(dir) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Both temporary files exist by now; the pause lets the encodes get under way before they are
  // interrupted.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The clock is read before the signal is sent, so the limit covers the whole stop, up to the end
  // of the process in finish().
  const auto stopped = std::chrono::steady_clock::now();
  ::kill(pid, SIGINT);
  const CliRun r = finish(pid);
  // Unstopped, the two encodes go on for far longer.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5));
  // 130 is 128 plus SIGINT, 2. finish() would give the same number for a process that the signal
  // killed outright, so it is the summary and the unchanged folder that show an orderly stop.
  EXPECT_EQ(r.exitCode, 130) << r.out << r.err;
  EXPECT_NE(r.out.find("Stopped: 4 files were not processed."), std::string::npos) << r.out;
  EXPECT_EQ(dir.names(), before);
}

// SIGKILL cannot be caught, so the killed process has no chance to remove its temporary file, and
// the cleaning is left to the next run on the folder.
TEST_F(Cli, ARunAfterAKilledOneRemovesItsTemporaryFiles) {
  TempDir dir;
  // A large, noisy photo at effort 9 takes long enough to encode for the loop below, which looks
  // every millisecond, to catch it at work.
  writeFile(dir / "photo.jpg", makeJpeg({.width = 1600, .height = 1200, .noise = 60}));
  const pid_t pid = start({"compress", "--effort", "9", dir.path()}, "/");
  while (temporaries(dir) < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(pid, SIGKILL);  // while it encodes, its temporary file made
  // Waits until the killed process is really gone, so that the folder is listed, and the next run
  // started, with nothing else working in it.
  finish(pid);
  ASSERT_EQ(dir.names().size(), 2u);  // the source and a leftover

  const CliRun r = run({"compress", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(dir.names(), (std::set<std::string>{"photo.jpg", "photo.jxl"}));
}

TEST_F(Cli, ASourceThatCannotBeDeletedIsKeptAndTheLineSaysWhy) {
  TempDir dir;
  const std::string source = dir / "photo.jpg";
  writeFile(source, makeJpeg({}));
  // An immutable file cannot be removed even by root, unlike one in a folder that is merely
  // read-only. Setting the flag takes a file system that supports it and the privilege to do so;
  // without either the test is skipped.
  if (std::system(("chattr +i '" + source + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "this file system cannot make a file immutable";
  }
  const CliRun r = run({"compress", "--source", "delete", dir.path()});
  // The flag has to be cleared before anything can end the test, or the temporary folder could not
  // be removed.
  EXPECT_EQ(std::system(("chattr -i '" + source + "'").c_str()), 0);
  // The conversion itself succeeded, so a source that stays behind is told in the output and does
  // not count as a failure.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("source kept: delete " + source + ": Operation not permitted"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(dir.names(), (std::set<std::string>{"photo.jpg", "photo.jxl"}));
}

}  // namespace
}  // namespace tavrin::test

// Finding the codec tools and running them as child processes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "engine/child_process.h"
#include "engine/codec_tools.h"
#include "engine/disk_guard.h"
#include "engine/temp_file.h"
#include "engine/tool_path.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

TEST(ToolPath, PlatformNameDropsAnyExeSuffix) {
  EXPECT_EQ(platformToolName("cjxl.exe"), "cjxl");
  EXPECT_EQ(platformToolName("djxl.EXE"), "djxl");
  EXPECT_EQ(platformToolName("cjxl"), "cjxl");
  EXPECT_EQ(platformToolName(".exe"), "");
}

// The search order is the contract. For a program in /opt/t/bin it is tools/ beside the program,
// the program's folder itself, then tools/ and apps/desktop/tools/ in that folder and in each
// ancestor up to the root, and /app/bin last. Repeats are not removed, so /opt/t/bin/tools/cjxl
// stands in the list twice.
TEST(ToolPath, CandidatesAreBesideTheProgramThenItsFolderThenAncestorsThenKnownFolders) {
  const std::vector<std::string> want = {
      "/opt/t/bin/tools/cjxl", "/opt/t/bin/cjxl",
      "/opt/t/bin/tools/cjxl", "/opt/t/bin/apps/desktop/tools/cjxl",
      "/opt/t/tools/cjxl",     "/opt/t/apps/desktop/tools/cjxl",
      "/opt/tools/cjxl",       "/opt/apps/desktop/tools/cjxl",
      "/tools/cjxl",           "/apps/desktop/tools/cjxl",
      "/app/bin/cjxl",
  };
  EXPECT_EQ(toolCandidates("cjxl", "/opt/t/bin"), want);
  // Without a known program folder only the fixed folder is left; the working folder does not step
  // in for it.
  EXPECT_EQ(toolCandidates("djxl", std::nullopt), std::vector<std::string>{"/app/bin/djxl"});
}

// The fake tools lie in the two ancestors of the working folder, where a search that started from
// the working folder would find them. The first expectation needs a real cjxl in /usr/bin.
TEST(ToolPath, ToolsPlantedInTheWorkingFolderOrAboveItAreNeverRun) {
  TempDir shared;
  writeFakeTool(shared.path(), "cjxl", "exit 0");
  writeFakeTool(shared / "album", "cjxl", "exit 0");
  writeFile(shared / "album/2024/photo.jpg", "");
  ScopedCwd cwd(shared / "album/2024");
  EXPECT_EQ(*ResolveToolPath("cjxl.exe"), "/usr/bin/cjxl");
  // PATH now names only the shared folder, which holds no djxl, so the lookup must end in an error
  // that gives the name it was asked for.
  ScopedEnv path("PATH", shared.path().c_str());
  EXPECT_EQ(ResolveToolPath("djxl").error().message, "djxl not found");
}

// Each case builds above/folder/cjxl with its own modes and asks whether another account could
// replace what would be run. Write access for group or others on the tool or its folder is enough
// to refuse it, and so is a file that is not executable.
TEST(ToolPath, OnlyToolsNobodyElseCanChangeAreTrusted) {
  const struct {
    const char* name;
    mode_t above, folder, file;  // modes of .../above/folder/cjxl
    bool strangerOwnsTool;
    // The sticky bit counts differently by level. In a shared folder above, 01777 stops others
    // from renaming a folder they do not own, so the tool is accepted; on the tool's own folder it
    // still lets them add files, so the tool is refused.
    bool trusted;
  } cases[] = {
      {"private", 0755, 0755, 0755, false, true},
      {"folder writable by the group", 0755, 0775, 0755, false, false},
      {"folder writable by all", 0755, 0777, 0755, false, false},
      {"sticky folder of its own", 0755, 01777, 0755, false, false},
      {"sticky shared folder above", 01777, 0755, 0755, false, true},
      {"shared folder above", 0757, 0755, 0755, false, false},
      {"not executable", 0755, 0755, 0644, false, false},
      {"tool writable by others", 0755, 0755, 0777, false, false},
      {"tool of another account", 0755, 0755, 0755, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string tool = writeFile(dir / "above/folder/cjxl", "#!/bin/sh\n");
    if (c.strangerOwnsTool && (::geteuid() != 0 || ::chown(tool.c_str(), 65534, 65534) != 0)) {
      continue;  // only root can give a file away
    }
    // The modes are set by chmod because modes given at creation pass through the umask, which
    // could strip the very write bits a case is about.
    ASSERT_EQ(::chmod(tool.c_str(), c.file), 0);
    ASSERT_EQ(::chmod((dir / "above/folder").c_str(), c.folder), 0);
    ASSERT_EQ(::chmod((dir / "above").c_str(), c.above), 0);
    EXPECT_EQ(TrustedToolPath(tool), c.trusted ? std::optional(tool) : std::nullopt);
  }
}

// The answer is the path of the link's target, not of the link. The caller then runs the file that
// was judged, even if the link in the open folder is changed afterwards.
TEST(ToolPath, ALinkIsJudgedAndRunAsTheFileItLeadsTo) {
  TempDir dir;
  const std::string tool = writeFile(dir / "private/cjxl", "#!/bin/sh\n", 0755);
  // This file is written only so that the folder exists.
  writeFile(dir / "open/.keep", "");
  // Anyone may write to this folder, so a tool stored in it directly would be refused; only the
  // link's target in the private folder can make the answer positive.
  ASSERT_EQ(::chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(::symlink(tool.c_str(), (dir / "open/cjxl").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent/cjxl", (dir / "private/djxl").c_str()), 0);
  EXPECT_EQ(TrustedToolPath(dir / "open/cjxl"), tool);
  EXPECT_EQ(TrustedToolPath(dir / "private/djxl"), std::nullopt);
  EXPECT_EQ(TrustedToolPath(dir.path()), std::nullopt);  // a folder
}

// On failure the message is the tool's stderr with white space trimmed at both ends and kept
// inside; without stderr it is the exit status or the signal. On success whatever the tool wrote
// to stderr is dropped.
TEST(ChildProcess, FailuresCarryTheToolsStderrOrTheProcessWording) {
  TempDir dir;
  const struct {
    const char* script;
    std::string want;  // empty: success
  } cases[] = {
      {"exit 0", ""},
      {"echo chatter >&2; exit 0", ""},
      {"printf '\\n  line one\\nline two  \\n\\n' >&2; exit 2", "tool: line one\nline two"},
      {"exit 4", "exit status 4"},
      {"kill -KILL $$", "signal: killed"},
      // Reading stdin must not hang: it is the null device.
      {"cat; echo out; exit 0", ""},
  };
  for (const auto& c : cases) {
    writeFile(dir / "tool", std::string("#!/bin/sh\n") + c.script + "\n", 0755);
    const Status result = runHiddenCommand({}, dir / "tool", {});
    EXPECT_EQ(result ? "" : result.error().message, c.want) << c.script;
  }
  // A program that cannot be started is reported through the same Status, with the system's error
  // text somewhere in the message.
  const Status missing = runHiddenCommand({}, dir / "nothing", {});
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("No such file or directory"), std::string::npos);
}

// No such process, or one that has ended and only waits to be reaped by whoever adopted it.
bool processEnded(const std::string& pid) {
  // The stat line reads "pid (name) state ...", and the name may itself hold spaces and
  // parentheses, so the state is looked for after the last ')'. For "123 (a) b) Z 1" that still
  // finds ") Z". A process that is gone gives an empty text, hence no parenthesis, and counts as
  // ended.
  const std::string stat = readFile("/proc/" + pid + "/stat");
  const std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || stat.compare(paren, 3, ") Z") == 0;
}

// Three processes take part: the test, a forked child that calls runHiddenCommand, and the tool
// below it. The test kills the child with SIGKILL, which leaves the child no chance to clean up,
// and then watches the tool.
TEST(ChildProcess, ToolsDieWithAParentThatIsKilledOutright) {
  TempDir dir;
  // The pid is written to a second name and moved into place, so the polling test never reads half
  // a number. The exec keeps the pid, so the number written is that of the sleep itself.
  writeFile(dir / "tool", "#!/bin/sh\necho $$ > \"$1.new\"; mv \"$1.new\" \"$1\"; exec sleep 60\n",
            0755);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  // The child leaves through _exit, so it runs neither the destructor of dir, which the test still
  // needs, nor the rest of the test program.
  if (parent == 0) {
    static_cast<void>(runHiddenCommand({}, dir / "tool", {dir / "pid"}));
    ::_exit(0);
  }
  std::string tool;
  // Waits up to 2000 times 5 ms, about ten seconds, for the pid file to appear.
  for (int i = 0; i < 2000 && tool.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tool = readFile(dir / "pid");
  }
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  ASSERT_FALSE(tool.empty()) << "the tool never started";
  tool.pop_back();  // the newline
  bool ended = false;
  // About five seconds at most, far below the 60 the tool would sleep, so an end seen here is not
  // the sleep running out.
  for (int i = 0; i < 1000 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ended = processEnded(tool);
  }
  EXPECT_TRUE(ended) << "the tool outlived its parent";
  // Sent only while the tool was last seen running, since the pid of an ended process may already
  // belong to another one.
  if (!ended) ::kill(std::stoi(tool), SIGKILL);
}

TEST(ChildProcess, AnEndThatCannotBeObservedIsNeverTakenForSuccess) {
  // With SIGCHLD ignored the kernel reaps children itself, so no exit status can be read.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &previous);
  // The program itself exits with 0, so a failure here can only come from the status that could
  // not be read. The old handler is put back before the check, as it applies to the whole process.
  const Status result = runHiddenCommand({}, "/bin/true", {});
  ::sigaction(SIGCHLD, &previous, nullptr);
  EXPECT_FALSE(result);
}

// No shell stands between the caller and the tool: "$HOME" arrives unexpanded, "a b" stays one
// argument and the empty argument is still passed. The tool then floods stderr with 2,000,000
// bytes, of which the beginning is kept.
TEST(ChildProcess, ArgumentsReachTheToolUnchangedAndStderrIsKeptUpToABound) {
  TempDir dir;
  writeFile(dir / "tool",
            "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >&2; done\n"
            "head -c 2000000 /dev/zero | tr '\\0' e >&2; exit 1\n",
            0755);
  const Status result = runHiddenCommand({}, dir / "tool", {"a b", "$HOME", "-x", ""});
  ASSERT_FALSE(result);
  const std::string& text = result.error().message;
  EXPECT_TRUE(text.starts_with("tool: [a b]\n[$HOME]\n[-x]\n[]\neee")) << text.substr(0, 80);
  // The bound covers the tool's own text; the prefix "tool: " comes on top of it.
  EXPECT_EQ(text.size(), std::string("tool: ").size() + kKeptStderrBytes);
}

TEST(ChildProcess, TheToolRunsWithinItsMemoryAndCpuBounds) {
  TempDir dir;
  writeFile(dir / "tool", "#!/bin/sh\necho \"$(ulimit -v) $(ulimit -t)\" >&2; exit 1\n", 0755);
  // 3 GiB is 3221225472 bytes, and divided by 1024 that gives the 3145728 the shell prints.
  const Status bounded = runHiddenCommand({}, dir / "tool", {}, -1, {3ULL << 30, 90});
  EXPECT_EQ(bounded.error().message, "tool: 3145728 90");  // ulimit -v counts KiB
  writeFile(dir / "spin", "#!/bin/sh\nwhile :; do :; done\n", 0755);
  // A memory bound of 0 means none, or the shell could not even start. The message names SIGXCPU,
  // which Linux sends at the soft CPU limit; at the hard limit it would be SIGKILL, reported as
  // "signal: killed".
  const Status spun = runHiddenCommand({}, dir / "spin", {}, -1, {0, 1});
  EXPECT_EQ(spun.error().message, "signal: CPU time limit exceeded");
}

// The tool leaves a sleep of 60 seconds in the background that inherits its stderr. Killing the
// shell alone would leave that pipe open, and a reader waiting for its end would be held far
// beyond the 20 seconds allowed here.
TEST(ChildProcess, CancellingKillsTheToolAndWhatItStarted) {
  TempDir dir;
  writeFile(dir / "tool", "#!/bin/sh\necho $$ > \"$1\"; sleep 60 & wait\n", 0755);
  std::stop_source stop;
  Status result;
  const auto begin = std::chrono::steady_clock::now();
  // The runner thread writes result without a lock, so the test may read it only after join.
  std::thread runner(
      [&] { result = runHiddenCommand(stop.get_token(), dir / "tool", {dir / "pid"}); });
  while (readFile(dir / "pid").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop.request_stop();
  runner.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
  EXPECT_EQ(result.error().message, "signal: killed");
  // The token is already stopped. The program would succeed if it ran, so a failure shows that the
  // token is looked at before the start.
  EXPECT_FALSE(runHiddenCommand(stop.get_token(), "/bin/true", {}));  // not even started
}

TEST(CodecTools, EffortIsClampedThreadsBoundedAndOnlyPixelsAreStored) {
  TempDir work, out;
  // The fake tool appends its arguments to a file beside itself, so a second call would show as a
  // second line. It exits with 1, which is why CompressFile is expected to fail in each case.
  writeFakeTool(work.path(), "cjxl", "echo \"$*\" >> \"$(dirname \"$0\")/calls\"; exit 1");
  FakeToolsFirst tools(work.path());
  // Effort is held to 1 to 9, so 0 becomes 1 and 12 becomes 9, and a thread count of 0 becomes 1.
  // A source starting with a dash gets "./" in front, or the tool would read it as an option. The
  // output goes to the inherited descriptor 3 rather than to a path.
  const struct {
    const char* source;
    int effort, threads;
    std::string want;
  } cases[] = {
      // A JPEG reaches the tool only to have its pixels stored; a PNG never does.
      {"/p/a.jpeg", 0, 2,
       "/p/a.jpeg /proc/self/fd/3 --lossless_jpeg=0 -d 0 -e 1 --num_threads=2\n"},
      {"/p/a.jpeg", 12, 1,
       "/p/a.jpeg /proc/self/fd/3 --lossless_jpeg=0 -d 0 -e 9 --num_threads=1\n"},
      {"-a.tif", 7, 0, "./-a.tif /proc/self/fd/3 --lossless_jpeg=0 -d 0 -e 7 --num_threads=1\n"},
  };
  // The record of calls is removed before each case, so what is read back belongs to that case
  // alone.
  for (const auto& c : cases) {
    ::unlink((work / "tools/calls").c_str());
    Result<TempFile> temp = TempFile::Create(out.path(), "x", ".jxl");
    ASSERT_TRUE(temp);
    EXPECT_FALSE(CompressFile({}, c.source, *temp, c.effort, c.threads));
    EXPECT_EQ(readFile(work / "tools/calls"), c.want) << c.source;
  }
}

// When the folders do not exist, free space cannot be measured, and the answer is yes so that the
// guard does not stop the work. A bare file name has no folder part and must pass too.
TEST(DiskGuard, UnknownFileSystemsCountAsRoomy) {
  TempDir dir;
  EXPECT_TRUE(HasEnoughDiskSpace(dir / "missing/deeper/photo.jpg"));
  EXPECT_TRUE(HasEnoughDiskSpace("photo.jpg"));
}

}  // namespace
}  // namespace tavrin::test

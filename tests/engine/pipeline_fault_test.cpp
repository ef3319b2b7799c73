// Faults the real tools cannot produce on demand, injected with fake tools found through the
// search path: whatever happens, the source stays byte-identical and nothing else is left.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/pipeline.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// A JXL with JPEG reconstruction data, made once by the real encoder.
const std::string& realJxl() {
  static const std::string bytes = [] {
    TempDir dir;
    writeFile(dir / "photo.jpg", makeJpeg({}));
    TaskRef task = processOne(dir / "photo.jpg", ModeCompress);
    return readFile(task->OutputPath);
  }();
  return bytes;
}

class PipelineFault : public ::testing::Test {
 protected:
  void SetUp() override {
    realJxl();  // made with the real tools, before any fake is in place
    tools_.emplace(work_.path());
  }
  void TearDown() override { tools_.reset(); }

  // The source of a case, alone in its folder.
  std::string writeSource(WorkflowMode mode, const std::string& name = "") {
    const std::string file =
        name.empty() ? (mode == ModeCompress ? "photo.jpg" : "photo.jxl") : name;
    const std::string path = photos_ / file;
    writeFile(path, mode == ModeCompress ? makeJpeg({}) : realJxl());
    return path;
  }
  void expectOnlySourceLeft(const std::string& source, const std::string& original) {
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(photos_.names(), std::set<std::string>{source.substr(photos_.path().size() + 1)});
  }

  TempDir work_, photos_;
  std::optional<FakeToolsFirst> tools_;
};

struct FaultCase {
  const char* name;
  WorkflowMode mode;
  const char* tool;    // the fake; the other tool is the real one
  const char* script;  // body of the fake; empty: the tool is missing altogether
  FailureReason reason;
  std::string message;
};

const FaultCase kFaults[] = {
    {"cjxl missing", ModeCompress, "cjxl", "", FailureReason::ToolMissing, "cjxl not found"},
    {"cjxl fails with stderr", ModeCompress, "cjxl", "echo '  disk on fire  ' >&2; exit 3",
     FailureReason::Unknown, "cjxl: disk on fire"},
    {"cjxl fails silently", ModeCompress, "cjxl", "exit 1", FailureReason::Unknown,
     "exit status 1"},
    {"cjxl killed by a signal", ModeCompress, "cjxl", "kill -SEGV $$", FailureReason::Unknown,
     "signal: segmentation fault"},
    {"cjxl exits 0 without output", ModeCompress, "cjxl", "exit 0", FailureReason::Unproven,
     "compressed output is empty"},
};

TEST_F(PipelineFault, EveryFaultEndsInItsOutcomeAndLeavesOnlyTheSource) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(work_ / "tools");
    std::optional<ScopedEnv> noPath;
    if (*c.script == '\0') {
      noPath.emplace("PATH", work_.path().c_str());  // nothing on the search path either
    } else {
      writeFakeTool(work_.path(), c.tool, c.script);
    }
    const std::string source = writeSource(c.mode);
    const std::string original = readFile(source);

    TaskRef task = processOne(source, c.mode);
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_EQ(task->Failure, c.reason);
    EXPECT_EQ(task->ErrorMessage, c.message);
    EXPECT_TRUE(task->OutputPath.empty());
    expectOnlySourceLeft(source, original);
    ::unlink(source.c_str());
  }
}

// A JXL of `jpeg` made by the real encoder.
std::string jxlOf(const std::string& jpeg) {
  TempDir dir;
  writeFile(dir / "x.jpg", jpeg);
  EXPECT_TRUE(compressTo(dir / "x.jpg", dir / "x.jxl"));
  return readFile(dir / "x.jxl");
}

TEST_F(PipelineFault, ResultsThatDoNotRebuildTheSourceFailAndLeaveItUntouched) {
  const std::string source = photos_ / "photo.jpg";
  const std::string original = makeJpeg({.trailer = std::string(200, 't') + "A"});
  std::string flipped = jxlOf(original);
  const std::size_t box = flipped.find("jbrd");
  ASSERT_NE(box, std::string::npos);
  flipped[box + 40] = static_cast<char>(flipped[box + 40] ^ 0x01);
  const std::string lastByteOff = jxlOf(original.substr(0, original.size() - 1) + "B");
  const struct {
    const char* name;
    std::string result, want;
  } cases[] = {
      {"one byte of the reconstruction data flipped", flipped,
       "JXL decoder cannot rebuild the JPEG from this file"},
      {"rebuilt JPEG differs in its last byte", lastByteOff,
       "rebuilt JPEG differs from the source at byte " + std::to_string(original.size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(work_ / "result.jxl", c.result);
    writeFakeTool(work_.path(), "cjxl", "cat '" + (work_ / "result.jxl") + "' > \"$2\"");
    writeFile(source, original);
    AppSettings deleting;
    deleting.DeleteBehavior = DeleteImmediately;
    TaskRef task = processOne(source, ModeCompress, deleting);
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_EQ(task->ErrorMessage, c.want);
    EXPECT_EQ(task->Failure, FailureReason::Unproven);
    expectOnlySourceLeft(source, original);
  }
}

TEST_F(PipelineFault, FallbackEncodingIsProvenByPixelsAndFirstFailureIsNotFinal) {
  writeFakeTool(work_.path(), "cjxl",
                "case \"$3\" in --lossless_jpeg=1) echo refused >&2; exit 1;; esac\n"
                "exec /usr/bin/cjxl \"$@\"");
  writeFakeTool(work_.path(), "djxl", "touch \"$(dirname \"$0\")/djxl-ran\"; exit 1");
  const std::string source = writeSource(ModeCompress);
  TaskRef task = processOne(source, ModeCompress);
  // Pixels alone rarely beat a small JPEG; either way no tool decoded anything, nothing is left.
  EXPECT_TRUE(task->Status == StatusCompleted || task->Status == StatusSkipped)
      << task->ErrorMessage;
  EXPECT_FALSE(exists(work_ / "tools/djxl-ran"));
  for (const std::string& name : photos_.names()) {
    EXPECT_EQ(name.find(".$temp$"), std::string::npos) << name;
  }
}

struct HangCase {
  const char* name;
  WorkflowMode mode;
  const char* tool;
};

TEST_F(PipelineFault, StoppingKillsAHangingToolAndPutsTheTaskBackToPending) {
  const HangCase cases[] = {{"encoding", ModeCompress, "cjxl"}};
  for (const HangCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(work_ / "tools");
    // Not exec'd: the sleeping grandchild must die with the tool.
    writeFakeTool(work_.path(), c.tool, "touch \"$(dirname \"$0\")/started\"; sleep 60; exit 0");
    const std::string source = writeSource(c.mode);
    const std::string original = readFile(source);

    TaskRef task = NewTaskItem(source, 0, c.mode);
    task->Status = StatusProcessing;
    Recorder recorder;
    const BatchCallbacks cb = recorder.callbacks();
    std::stop_source stop;
    const auto begin = std::chrono::steady_clock::now();
    std::thread worker([&] { processSingleItem(stop.get_token(), task, cb, AppSettings{}); });
    while (!exists(work_ / "tools/started")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop.request_stop();
    worker.join();
    recorder.drain();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    EXPECT_EQ(task->Status, StatusPending);
    EXPECT_EQ(task->Note, NoteNone);
    expectOnlySourceLeft(source, original);
    ::unlink(source.c_str());
  }
}

}  // namespace
}  // namespace tavrin::test

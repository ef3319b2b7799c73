// Faults the real tools cannot produce on demand, injected with fake tools found through the
// search path: whatever happens, the source stays byte-identical and nothing else is left.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/jxl_container.h"
#include "engine/pipeline.h"
#include "engine/result_proof.h"
#include "engine/source_pixels.h"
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

  // The source of a case, alone in its folder: to compress, a cut JPEG, the one kind the encoder
  // tool still handles (it stores the pixels of what this process cannot transcode).
  std::string writeSource(WorkflowMode mode) {
    const std::string path = photos_ / (mode == ModeCompress ? "photo.jpg" : "photo.jxl");
    writeFile(path, mode == ModeCompress ? cutJpeg() : realJxl());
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

// Whatever the tool does wrong, the transcoder's refusal of the cut JPEG is what counts.
const std::string kRefused =
    "the JXL encoder cannot keep this JPEG's bytes (it is damaged or of a kind the encoder does "
    "not read)";

const FaultCase kFaults[] = {
    {"cjxl missing", ModeCompress, "cjxl", "", FailureReason::Damaged, kRefused},
    {"cjxl fails with stderr", ModeCompress, "cjxl", "echo '  disk on fire  ' >&2; exit 3",
     FailureReason::Damaged, kRefused},
    {"cjxl fails silently", ModeCompress, "cjxl", "exit 1", FailureReason::Damaged, kRefused},
    {"cjxl killed by a signal", ModeCompress, "cjxl", "kill -SEGV $$", FailureReason::Damaged,
     kRefused},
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
    // Our own words first; libjxl's lines about the file may follow.
    EXPECT_EQ(task->ErrorMessage.substr(0, task->ErrorMessage.find('\n')), c.message);
    EXPECT_TRUE(task->OutputPath.empty());
    expectOnlySourceLeft(source, original);
    ::unlink(source.c_str());
  }
}

TEST_F(PipelineFault, ResultsThatDoNotHoldTheSourceFailAndLeaveItUntouched) {
  // A JXL of the source's pixels with one sample changed: it decodes well, but not to them.
  TempDir other;
  Result<SourcePixels> pixels = DecodeSourcePixels(cutJpeg(), JobMemoryBudget(1));
  ASSERT_TRUE(pixels);
  pixels->samples[1000] ^= 1;
  writeFile(other / "other.png",
            pngFromPixels({pixels->samples, static_cast<int>(pixels->width),
                           static_cast<int>(pixels->height), PixelLayout::Rgb}));
  ASSERT_TRUE(compressTo(other / "other.png", other / "other.jxl"));
  writeFakeTool(work_.path(), "cjxl", "cat '" + (other / "other.jxl") + "' > \"$2\"");
  const std::string source = writeSource(ModeCompress);
  const std::string original = readFile(source);
  TaskRef task = processOne(source, ModeCompress, deletingSources());
  EXPECT_EQ(task->Status, StatusFailed);
  EXPECT_TRUE(task->ErrorMessage.starts_with("decoded pixels differ from the source at"))
      << task->ErrorMessage;
  EXPECT_EQ(task->Failure, FailureReason::Unproven);
  expectOnlySourceLeft(source, original);
}

TEST_F(PipelineFault, JpegTheTranscoderRefusesIsStoredAsPixelsProvenAndKept) {
  tools_.reset();  // the real encoder tool stores the pixels
  const std::string source = photos_ / "photo.jpg";
  const std::string original = cutJpeg();
  writeFile(source, original);
  TaskRef task = processOne(source, ModeCompress, deletingSources());
  ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
  EXPECT_EQ(task->SourceKeptReason,
            "its JXL holds the pixels only; the JPEG's own bytes cannot be rebuilt");
  EXPECT_EQ(readFile(source), original);
  EXPECT_NE(InspectJxl(task->OutputPath), JxlFromJpeg);
  EXPECT_TRUE(ProveJxlAgainstSource({}, source, task->OutputPath));
  EXPECT_EQ(photos_.names(), (std::set<std::string>{"photo.jpg", "photo.jxl"}));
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

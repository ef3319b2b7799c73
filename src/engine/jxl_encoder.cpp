#include "engine/jxl_encoder.h"

#include <jxl/encode.h>
#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace tavrin {

struct JxlEncoderWorker::State {
  JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  void* runner = nullptr;
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(1 << 20);
};

namespace {

// What the encoder says about a JPEG it refused.
std::string refusal(JxlEncoder* enc) {
  const std::string base = "the JXL encoder cannot keep this JPEG's bytes";
  switch (JxlEncoderGetError(enc)) {
    case JXL_ENC_ERR_JBRD:
      return base + " (its layout cannot be recorded for rebuilding)";
    case JXL_ENC_ERR_BAD_INPUT:
      return base + " (it is damaged or of a kind the encoder does not read)";
    case JXL_ENC_ERR_NOT_SUPPORTED:
      return base + " (it uses coding the encoder does not support)";
    default:
      return base;
  }
}

}  // namespace

JxlEncoderWorker::JxlEncoderWorker(int threads)
    : threads_(std::max(1, threads)), state_(std::make_unique<State>()) {
  if (threads_ > 1) {
    state_->runner = JxlThreadParallelRunnerCreate(nullptr, static_cast<std::size_t>(threads_));
  }
}

JxlEncoderWorker::~JxlEncoderWorker() {
  if (state_->runner != nullptr) JxlThreadParallelRunnerDestroy(state_->runner);
}

Result<std::string> JxlEncoderWorker::TranscodeJpeg(std::string_view jpeg, int effort) {
  JxlEncoder* enc = state_->encoder.get();
  if (enc == nullptr) return Fail("cannot start the JXL encoder");
  JxlEncoderReset(enc);
  if (state_->runner != nullptr && JxlEncoderSetParallelRunner(enc, JxlThreadParallelRunner,
                                                               state_->runner) != JXL_ENC_SUCCESS) {
    return Fail("cannot start the JXL encoder's threads");
  }
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
  if (JxlEncoderUseContainer(enc, JXL_TRUE) != JXL_ENC_SUCCESS ||
      JxlEncoderStoreJPEGMetadata(enc, JXL_TRUE) != JXL_ENC_SUCCESS || settings == nullptr ||
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                       std::clamp(effort, 1, 9)) != JXL_ENC_SUCCESS ||
      // The reference encoder compresses metadata boxes (XMP…) at this effort.
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_BROTLI_EFFORT, 9) !=
          JXL_ENC_SUCCESS) {
    return Fail("cannot set up the JXL encoder");
  }
  if (JxlEncoderAddJPEGFrame(settings, reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                             jpeg.size()) != JXL_ENC_SUCCESS) {
    return Fail(refusal(enc));
  }
  JxlEncoderCloseInput(enc);
  std::vector<std::uint8_t>& out = state_->out;
  std::uint8_t* next = out.data();
  std::size_t room = out.size();
  while (true) {
    const JxlEncoderStatus status = JxlEncoderProcessOutput(enc, &next, &room);
    if (status == JXL_ENC_SUCCESS) break;
    if (status != JXL_ENC_NEED_MORE_OUTPUT) return Fail("the JXL encoder failed on this JPEG");
    const std::size_t used = static_cast<std::size_t>(next - out.data());
    out.resize(out.size() * 2);
    next = out.data() + used;
    room = out.size() - used;
  }
  return std::string(reinterpret_cast<const char*>(out.data()),
                     static_cast<std::size_t>(next - out.data()));
}

int EncoderThreads(int jobs) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, cores / std::max(1, jobs));
}

JxlEncoderWorker& ThreadEncoder(int threads) {
  thread_local std::optional<JxlEncoderWorker> worker;
  if (!worker || worker->threads() != std::max(1, threads)) {
    worker.reset();
    worker.emplace(threads);
  }
  return *worker;
}

}  // namespace tavrin

/*
 * Turns a JPEG's bytes or decoded pixels into a JXL in memory. Both routes run the same course:
 * start() resets the kept encoder and sets what they share, the route adds its settings and one
 * frame, and finish() closes the input and drains the output. The encoder, its threads and the
 * output buffer live in State and are reused from file to file. The stop token reaches libjxl
 * through the Runner, whose address the encoder is given in start().
 */
#include "engine/jxl_encoder.h"

#include <jxl/encode.h>
#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "engine/source_pixels.h"

namespace tavrin {

namespace {

// libjxl holds a plain pointer to this, so it must stay at one address while the encoder works; it
// sits in the heap-held State for that.
struct Runner {
  void* threads = nullptr;
  std::stop_token token;
};

// Hands the encoder's parallel steps to the worker's threads (or runs them on the caller), and
// fails a step once a stop is asked for, so that a long encode ends soon after it.
JxlParallelRetCode stoppableRunner(void* opaque, void* jpegxl, JxlParallelRunInit init,
                                   JxlParallelRunFunction func, std::uint32_t start,
                                   std::uint32_t end) {
  const Runner& state = *static_cast<const Runner*>(opaque);
  // A nonzero return makes the encoder's step fail, which surfaces in finish() as an encoder
  // error.
  if (state.token.stop_requested()) return -1;
  if (state.threads != nullptr) {
    // Once a step is with the thread pool, the token is not looked at again until the next step.
    return JxlThreadParallelRunner(state.threads, jpegxl, init, func, start, end);
  }
  // On the caller's thread there is one worker: init is told a count of 1 and func gets thread
  // number 0. A range with start equal to end runs init only.
  if (const JxlParallelRetCode ready = init(jpegxl, 1); ready != 0) return ready;
  for (std::uint32_t i = start; i < end; ++i) {
    if (state.token.stop_requested()) return -1;
    func(jpegxl, i, 0);
  }
  return 0;
}

}  // namespace

struct JxlEncoderWorker::State {
  JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  JxlThreadParallelRunnerPtr threads;
  Runner runner;
  // Starts at 1 MiB; finish() doubles it when needed and it keeps the grown size for later files.
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(1 << 20);
};

namespace {

// The encoder's own word on why it stopped, as a clause for a message.
std::string encoderSays(JxlEncoder* enc) {
  switch (JxlEncoderGetError(enc)) {
    case JXL_ENC_ERR_JBRD:
      return " (its layout cannot be recorded for rebuilding)";
    case JXL_ENC_ERR_BAD_INPUT:
      return " (it is damaged or of a kind the encoder does not read)";
    case JXL_ENC_ERR_NOT_SUPPORTED:
      return " (it uses coding the encoder does not support)";
    case JXL_ENC_ERR_OOM:
      return " (out of memory)";
    case JXL_ENC_ERR_API_USAGE:
      return " (the encoder was called out of order)";
    default:
      return "";
  }
}

}  // namespace

// A count of 1 or less makes no pool and leaves runner.threads null, which is how stoppableRunner
// knows to work on the caller's thread.
JxlEncoderWorker::JxlEncoderWorker(int threads)
    : threads_(std::max(1, threads)), state_(std::make_unique<State>()) {
  if (threads_ > 1) {
    state_->threads = JxlThreadParallelRunnerMake(nullptr, static_cast<std::size_t>(threads_));
    state_->runner.threads = state_->threads.get();
  }
}

JxlEncoderWorker::~JxlEncoderWorker() = default;

// Comes first for each file: it clears what the last one left in the encoder and puts the new
// token where the runner reads it. Adding frames is left to the caller.
Status JxlEncoderWorker::start(std::stop_token token, JxlForm form) {
  JxlEncoder* enc = state_->encoder.get();
  if (enc == nullptr) return Fail("cannot start the JXL encoder");
  JxlEncoderReset(enc);
  state_->runner.token = std::move(token);
  // A reset keeps whether JPEG reconstruction data was asked for; a pixel file must not carry it.
  if (JxlEncoderSetParallelRunner(enc, stoppableRunner, &state_->runner) != JXL_ENC_SUCCESS ||
      JxlEncoderUseContainer(enc, form == JxlForm::Container ? JXL_TRUE : JXL_FALSE) !=
          JXL_ENC_SUCCESS ||
      JxlEncoderStoreJPEGMetadata(enc, JXL_FALSE) != JXL_ENC_SUCCESS) {
    return Fail("cannot set up the JXL encoder");
  }
  return {};
}

// Call it once the frame is added, as closing the input rules out further frames. The result is a
// copy, so the buffer stays with the worker.
Result<std::string> JxlEncoderWorker::finish() {
  JxlEncoder* enc = state_->encoder.get();
  JxlEncoderCloseInput(enc);
  std::vector<std::uint8_t>& out = state_->out;
  std::uint8_t* next = out.data();
  std::size_t room = out.size();
  while (true) {
    const JxlEncoderStatus status = JxlEncoderProcessOutput(enc, &next, &room);
    if (status == JXL_ENC_SUCCESS) break;
    if (status != JXL_ENC_NEED_MORE_OUTPUT) {
      // A stop looks like any other encoder failure here, because the runner merely failed a step;
      // the token tells the two apart.
      if (state_->runner.token.stop_requested()) return Fail("encoding stopped");
      return Fail("the JXL encoder failed on this picture" + encoderSays(enc));
    }
    // Resizing may move the buffer, so the position is kept as a count and the pointer made anew.
    // With 1,000,000 bytes used of 1,048,576, the buffer grows to 2,097,152 and room becomes
    // 1,097,152.
    const std::size_t used = static_cast<std::size_t>(next - out.data());
    out.resize(out.size() * 2);
    next = out.data() + used;
    room = out.size() - used;
  }
  return std::string(reinterpret_cast<const char*>(out.data()),
                     static_cast<std::size_t>(next - out.data()));
}

Result<std::string> JxlEncoderWorker::TranscodeJpeg(std::string_view jpeg, int effort,
                                                    std::stop_token token) {
  if (Status s = start(std::move(token), JxlForm::Container); !s) return s.error();
  JxlEncoder* enc = state_->encoder.get();
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
  // start() turned this off, so it is turned on again here, before the frame is added, for the
  // JPEG to be rebuildable.
  if (JxlEncoderStoreJPEGMetadata(enc, JXL_TRUE) != JXL_ENC_SUCCESS || settings == nullptr ||
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                       std::clamp(effort, 1, 9)) != JXL_ENC_SUCCESS ||
      // The reference encoder compresses metadata boxes (XMP…) at this effort.
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_BROTLI_EFFORT, 9) !=
          JXL_ENC_SUCCESS) {
    return Fail("cannot set up the JXL encoder");
  }
  if (JxlEncoderAddJPEGFrame(settings, reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                             jpeg.size()) != JXL_ENC_SUCCESS) {
    return Fail("the JXL encoder cannot keep this JPEG's bytes" + encoderSays(enc));
  }
  return finish();
}

namespace {

// The colours as the reference encoder records them for such a file.
Status setColour(JxlEncoder* enc, const SourcePixels& pixels) {
  // An ICC profile takes precedence: when there is one, gamma and chromaticities are not looked
  // at.
  const PictureColour& colour = pixels.colour;
  if (!colour.iccProfile.empty()) {
    return JxlEncoderSetICCProfile(enc,
                                   reinterpret_cast<const std::uint8_t*>(colour.iccProfile.data()),
                                   colour.iccProfile.size()) == JXL_ENC_SUCCESS
               ? Status()
               : Fail("the JXL encoder does not take the picture's colour profile");
  }
  // Begins as sRGB, or its gray form, and replaces only what the file declared, so a file that
  // gives just a gamma keeps the sRGB white point and primaries.
  JxlColorEncoding c{};
  JxlColorEncodingSetToSRGB(&c, pixels.colorChannels == 1 ? JXL_TRUE : JXL_FALSE);
  c.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
  if (colour.gamma) {
    c.transfer_function = JXL_TRANSFER_FUNCTION_GAMMA;
    c.gamma = *colour.gamma;
  }
  if (colour.chromaticities) {
    // Four x, y pairs: white, red, green, blue. Gray uses the white point alone, as it has no
    // primaries.
    const std::array<double, 8>& xy = *colour.chromaticities;
    c.white_point = JXL_WHITE_POINT_CUSTOM;
    c.white_point_xy[0] = xy[0];
    c.white_point_xy[1] = xy[1];
    if (pixels.colorChannels != 1) {
      c.primaries = JXL_PRIMARIES_CUSTOM;
      std::copy(xy.begin() + 2, xy.begin() + 4, c.primaries_red_xy);
      std::copy(xy.begin() + 4, xy.begin() + 6, c.primaries_green_xy);
      std::copy(xy.begin() + 6, xy.begin() + 8, c.primaries_blue_xy);
    }
  }
  return JxlEncoderSetColorEncoding(enc, &c) == JXL_ENC_SUCCESS
             ? Status()
             : Fail("the JXL encoder does not take the picture's colours");
}

}  // namespace

Result<std::string> JxlEncoderWorker::EncodePixels(const SourcePixels& pixels, int effort,
                                                   JxlForm form, std::stop_token token) {
  if (Status s = start(std::move(token), form); !s) return s.error();
  JxlEncoder* enc = state_->encoder.get();
  // The sample width in memory, which describes the buffer below; the depth declared to the
  // encoder may be lower. One byte per sample with fileBits 4 gives bits 8 and stored 4.
  const std::uint32_t bits = static_cast<std::uint32_t>(pixels.bytesPerSample) * 8;
  // Low-depth gray keeps its depth: the encoder scales the 8-bit samples back down exactly.
  const std::uint32_t stored = static_cast<std::uint32_t>(std::min<int>(pixels.fileBits, bits));
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = pixels.width;
  info.ysize = pixels.height;
  info.bits_per_sample = stored;
  info.num_color_channels = static_cast<std::uint32_t>(pixels.colorChannels);
  info.alpha_bits = pixels.alpha ? stored : 0;
  info.num_extra_channels = pixels.alpha ? 1 : 0;
  // Keeps the samples in their own colour space; otherwise libjxl would convert them to XYB, which
  // is not lossless.
  info.uses_original_profile = JXL_TRUE;
  if (JxlEncoderSetBasicInfo(enc, &info) != JXL_ENC_SUCCESS) {
    return Fail("the JXL encoder does not take a picture of this shape");
  }
  // Must follow the basic info, which libjxl wants before it accepts colours.
  if (Status s = setColour(enc, pixels); !s) return s.error();
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
  if (settings == nullptr ||
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                       std::clamp(effort, 1, 9)) != JXL_ENC_SUCCESS ||
      JxlEncoderSetFrameDistance(settings, 0) != JXL_ENC_SUCCESS ||
      JxlEncoderSetFrameLossless(settings, JXL_TRUE) != JXL_ENC_SUCCESS) {
    return Fail("cannot set up the JXL encoder");
  }
  // Samples of 16 bits are read high byte first, and the final 0 means that rows follow each other
  // without padding.
  const JxlPixelFormat format{static_cast<std::uint32_t>(pixels.channels()),
                              bits == 16 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_BIG_ENDIAN, 0};
  if (JxlEncoderAddImageFrame(settings, &format, pixels.samples.data(), pixels.samples.size()) !=
      JXL_ENC_SUCCESS) {
    return Fail("the JXL encoder does not take these pixels" + encoderSays(enc));
  }
  return finish();
}

// Rounds down and gives at least 1: 16 cores for 3 jobs give 5 threads each, and 4 cores for 8
// jobs give 1. The core count may be reported as 0 when unknown, which is taken as 1.
int EncoderThreads(int jobs) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, cores / std::max(1, jobs));
}

// The reference holds until the same thread asks for a different count or ends. The count is
// compared after raising it to 1, as the constructor does, so that asking for 0 does not make a
// new worker on each call.
JxlEncoderWorker& ThreadEncoder(int threads) {
  thread_local std::optional<JxlEncoderWorker> worker;
  if (!worker || worker->threads() != std::max(1, threads)) {
    worker.reset();
    worker.emplace(threads);
  }
  return *worker;
}

}  // namespace tavrin

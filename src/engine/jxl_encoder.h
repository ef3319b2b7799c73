#pragma once
// Encoding in this process with libjxl: bytes in, JXL bytes out.

#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

struct SourcePixels;

// How the encoded picture is packed: a container, which can take more boxes after it, or the
// bare codestream.
enum class JxlForm { Container, Codestream };

// The encoding work of one batch worker. Kept across the worker's files so the encoder and its
// output buffer are made once; not shared between threads.
class JxlEncoderWorker {
 public:
  // threads: the encoder threads this worker may use (1: none besides the caller).
  explicit JxlEncoderWorker(int threads);
  ~JxlEncoderWorker();
  JxlEncoderWorker(const JxlEncoderWorker&) = delete;
  JxlEncoderWorker& operator=(const JxlEncoderWorker&) = delete;

  // A JPEG carried over losslessly with its reconstruction data, in a container: the very bytes
  // `cjxl --lossless_jpeg=1 -q 100 -e effort` writes. Fails when the encoder cannot keep the
  // JPEG's bytes (arithmetic coding, cut files, unusual sampling…).
  Result<std::string> TranscodeJpeg(std::string_view jpeg, int effort, std::stop_token token = {});

  // Decoded pixels stored losslessly with the colours the file declared, as `cjxl -d 0 -e effort`
  // stores a PNG's (in a container) or a JPEG's (bare); nothing else (metadata travels in our
  // own boxes).
  Result<std::string> EncodePixels(const SourcePixels& pixels, int effort, JxlForm form,
                                   std::stop_token token = {});

  int threads() const { return threads_; }

 private:
  // Sets up the encoder for one file; a stop makes the encoder give up at its next step.
  Status start(std::stop_token token, JxlForm form);
  Result<std::string> finish();

  int threads_;
  struct State;
  std::unique_ptr<State> state_;
};

// Encoder threads for each of `jobs` workers, so that together they use each core once.
int EncoderThreads(int jobs);

// The calling thread's own worker with that many encoder threads, kept for the thread's next
// files (made again only when the count changes).
JxlEncoderWorker& ThreadEncoder(int threads);

}  // namespace tavrin

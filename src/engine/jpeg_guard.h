#pragma once
// What every libjpeg decode of outside bytes shares: a library error leaves through a longjmp
// with its message, and a hostile stream is bounded in scans and in memory.

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace tavrin {

// Whether a file that ends early is an error, or gives the pixels it holds (the rest gray), as
// the JPEG XL encoder's own reader takes it.
enum class JpegEnd { Required, MayBeMissing };

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
  JpegEnd end;
};

// Before jpeg_create_decompress: errors (and an early end, unless it may be missing) leave
// through err.escape.
void guardJpegErrors(jpeg_decompress_struct& cinfo, JpegErrorManager& err,
                     JpegEnd end = JpegEnd::Required);

// After jpeg_create_decompress: a bounded number of scans (a progressive stream of thousands
// of scans costs a full pass over the picture each), and at most memoryBytes held for the
// picture's coefficients. The progress record must outlive the decode.
void limitJpegWork(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress,
                   std::uint64_t memoryBytes);

// More scans than a photo has: every scan after this fails the decode.
inline constexpr int kMaxJpegScans = 500;

}  // namespace tavrin

#pragma once
// What every libjpeg decode of outside bytes shares: a library error leaves through a longjmp
// with its message, a file that ends early is an error too, and a hostile stream is bounded in
// scans and in memory.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tavrin {

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

// Before jpeg_create_decompress: errors and the early-end warning leave through err.escape.
void guardJpegErrors(jpeg_decompress_struct& cinfo, JpegErrorManager& err);

// After jpeg_create_decompress: a bounded number of scans and of bytes held for the picture.
// The progress record must outlive the decode.
void limitJpegWork(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress);

}  // namespace tavrin

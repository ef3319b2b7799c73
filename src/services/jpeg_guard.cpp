#include "services/jpeg_guard.h"

// jerror.h needs jpeglib.h first.
#include <jerror.h>

#include "services/image_decode.h"

namespace tavrin {
namespace {

// A progressive stream with more scans than this is hostile, not a photo.
constexpr int kMaxScans = 500;

[[noreturn]] void escapeWithMessage(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->escape, 1);
}

// Warnings are ignored, except the one for a file that ends early: a cut-off file is an error.
void emitMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) escapeWithMessage(cinfo);
}

void limitScans(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxScans) {
    std::snprintf(reinterpret_cast<JpegErrorManager*>(cinfo->err)->message, JMSG_LENGTH_MAX,
                  "JPEG has more than %d scans", kMaxScans);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->escape, 1);
  }
}

}  // namespace

void guardJpegErrors(jpeg_decompress_struct& cinfo, JpegErrorManager& err) {
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = &escapeWithMessage;
  err.base.emit_message = &emitMessage;
}

void limitJpegWork(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress) {
  progress.progress_monitor = &limitScans;
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = kMaxDecodeMemory;
}

}  // namespace tavrin

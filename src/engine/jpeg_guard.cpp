/*
 * Installs libjpeg callbacks that turn errors, an early end of file and too many scans into a
 * longjmp to err.escape, leaving the text in err.message. The caller must have called setjmp on
 * escape, in a function that has not returned, before libjpeg can fail.
 */
#include "engine/jpeg_guard.h"

// jerror.h needs jpeglib.h first.
#include <jerror.h>

#include <algorithm>
#include <limits>

namespace tavrin {
namespace {

[[noreturn]] void escapeWithMessage(j_common_ptr cinfo) {
  // The cast holds because base is the first member of JpegErrorManager.
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->escape, 1);
}

// Warnings are ignored, except maybe the one for a file that ends early.
void emitMessage(j_common_ptr cinfo, int level) {
  const auto* err = reinterpret_cast<const JpegErrorManager*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF && err->end == JpegEnd::Required) {
    escapeWithMessage(cinfo);
  }
}

void limitScans(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxJpegScans) {
    std::snprintf(reinterpret_cast<JpegErrorManager*>(cinfo->err)->message, JMSG_LENGTH_MAX,
                  "JPEG has more than %d scans", kMaxJpegScans);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->escape, 1);
  }
}

}  // namespace

void guardJpegErrors(jpeg_decompress_struct& cinfo, JpegErrorManager& err, JpegEnd end) {
  // jpeg_std_error fills in every handler, so the two replacements must come after it.
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = &escapeWithMessage;
  err.base.emit_message = &emitMessage;
  err.end = end;
}

void limitJpegWork(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress,
                   std::uint64_t memoryBytes) {
  progress.progress_monitor = &limitScans;
  cinfo.progress = &progress;
  // Clamped first, since a budget above the largest long could turn negative in the cast.
  cinfo.mem->max_memory_to_use =
      static_cast<long>(std::min<std::uint64_t>(memoryBytes, std::numeric_limits<long>::max()));
}

}  // namespace tavrin

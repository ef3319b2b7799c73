#include "engine/codec_tools.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/child_process.h"
#include "engine/path_names.h"
#include "engine/regular_file.h"
#include "engine/source_pixels.h"
#include "engine/tool_path.h"

namespace tavrin {

namespace {

// The output as the child sees it: the descriptor it inherits.
const std::string& childOutputPath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(kChildOutputFd);
  return path;
}

// A path the tool could mistake for an option ("-x.jpg") is passed as "./-x.jpg".
std::string toolArg(const std::string& path) {
  return path.starts_with('-') ? "./" + path : path;
}

}  // namespace

ChildLimits CodecToolLimits(PictureSize declared, std::uint64_t budgetBytes) {
  // Generous: the slowest effort on one core stays well inside; a tool stuck on a crafted file
  // does not hold its worker forever. The room covers code, thread stacks and allocator arenas.
  constexpr std::uint64_t kBaseSeconds = 600, kSecondsPerMegapixel = 60, kRoom = 1ULL << 30;
  return {budgetBytes + kRoom, kBaseSeconds + declared.pixels() / 1'000'000 * kSecondsPerMegapixel};
}

Status CompressFile(std::stop_token token, const std::string& source, TempFile& output, int effort,
                    int threads, const ChildLimits& limits) {
  Result<std::string> tool = ResolveToolPath("cjxl");
  if (!tool) return tool.error();
  const std::string e = std::to_string(std::clamp(effort, 1, 9));
  const std::string t = "--num_threads=" + std::to_string(std::max(1, threads));
  return runHiddenCommand(
      token, *tool,
      {toolArg(source), childOutputPath(), "--lossless_jpeg=0", "-d", "0", "-e", e, t}, output.fd(),
      limits);
}

Result<std::string> EncodePhoto(std::stop_token token, const std::string& source,
                                std::string_view sourceBytes, TempFile& output, int effort,
                                JxlEncoderWorker& encoder, std::uint64_t budgetBytes,
                                const ChildLimits& limits) {
  if (HasPngExtension(source)) {
    Result<SourcePixels> pixels = DecodeSourcePixels(sourceBytes, budgetBytes);
    if (!pixels) return pixels.error();
    return encoder.EncodePixels(*pixels, effort, token);
  }
  Result<std::string> transcoded = encoder.TranscodeJpeg(sourceBytes, effort, token);
  if (transcoded || token.stop_requested()) return transcoded;
  if (Status pixels = CompressFile(token, source, output, effort, encoder.threads(), limits);
      !pixels) {
    return token.stop_requested() ? pixels.error() : transcoded.error();
  }
  return readRegularFile(output.fdPath());
}

}  // namespace tavrin

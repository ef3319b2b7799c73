#pragma once
// The size a picture declares in its header, judged before any decoder or encoder is given the
// file: against the memory one job may use, and against what the file's bytes can hold at all.

#include <cstdint>
#include <string_view>

#include "model/error.h"

namespace tavrin {

struct PictureSize {
  std::uint32_t width = 0, height = 0;
  std::uint64_t pixels() const { return std::uint64_t{width} * height; }
};

// The frame header of a JPEG (SOF) or the IHDR chunk of a PNG, chosen by the signature. Only
// the header bytes are looked at; nothing is decoded. Fails "picture too large: …" when the
// declared size needs more bytes than the file has (a Huffman-coded JPEG spends at least a bit on
// every 8x8 block, deflate packs at most 1032 bytes into one), as a crafted header does.
Result<PictureSize> ReadDeclaredSize(std::string_view fileBytes);

// The basic information of a JXL file (bare codestream or container).
Result<PictureSize> ReadJxlDeclaredSize(std::string_view fileBytes);

// Bytes of memory one of `workers` jobs may use: half of `memoryBytes` shared among them.
std::uint64_t JobMemoryBudget(std::uint64_t memoryBytes, int workers);
// The same for this machine: its physical memory, or less when this process's address space is
// limited.
std::uint64_t JobMemoryBudget(int workers);

// What a job does with the pixels, which sets its peak memory per pixel.
enum class PictureWork {
  Transcode,  // a JPEG's coefficients carried over, and rebuilt for the proof
  Pixels,     // a lossless encode of pixels, and their decode for the proof
};

// The peak memory of the work on a picture of that size.
std::uint64_t PictureMemory(PictureSize size, PictureWork work);

// The most pixels the work may be given with budgetBytes of memory.
std::uint64_t PixelLimit(PictureWork work, std::uint64_t budgetBytes);

// Fails with "picture too large: …" when the work on a picture of that size needs more memory
// than budgetBytes.
Status RequirePictureFits(PictureSize size, PictureWork work, std::uint64_t budgetBytes);

// ReadJxlDeclaredSize followed by RequirePictureFits.
Status CheckJxlFits(std::string_view fileBytes, PictureWork work, std::uint64_t budgetBytes);

}  // namespace tavrin

/*
 * Hashes a picture with SHA-256 and packs the digests into the record box of a JXL. recordOf makes
 * a record from a picture and its chunks; differenceFrom makes one the same way and compares it
 * with a stored one, such as readPixelRecord gives. The order of the bytes fed to the hash is
 * therefore part of the format: a change to it makes stored records differ.
 */
#include "engine/pixel_record.h"

#include "engine/jxl_boxes.h"
#include "engine/sha256.h"

namespace tavrin {

namespace {

constexpr std::size_t kDigestBytes = 32;

std::string bigEndian32(std::uint64_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Each piece with its length, so that no two different lists give the same bytes.
void addPiece(Sha256& sha, std::string_view tag, std::string_view bytes) {
  sha.add(tag);
  // The length goes in as eight bytes, high half first: 258 gives 00 00 00 00 00 00 01 02.
  sha.add(bigEndian32(bytes.size() >> 32) + bigEndian32(bytes.size()));
  sha.add(bytes);
}

}  // namespace

std::string pixelRecordBox(const PixelRecord& record) {
  // The two digests stand side by side without lengths, so each must be exactly 32 bytes for
  // readPixelRecord to split them.
  return makeJxlBox(kPixelRecordBox, record.pixels + record.chunks);
}

std::optional<PixelRecord> readPixelRecord(std::string_view payload) {
  if (payload.size() != 2 * kDigestBytes) return std::nullopt;
  return PixelRecord{std::string(payload.substr(0, kDigestBytes)),
                     std::string(payload.substr(kDigestBytes))};
}

Result<std::string> pixelDigest(std::uint32_t width, std::uint32_t height, int channels,
                                int bytesPerSample, std::span<const std::uint8_t> samples) {
  Sha256 sha;
  sha.add(bigEndian32(width) + bigEndian32(height) + static_cast<char>(channels) +
          static_cast<char>(bytesPerSample));
  sha.add({reinterpret_cast<const char*>(samples.data()), samples.size()});
  return sha.finish();
}

Result<std::string> chunkDigest(const PngExtras& extras) {
  Sha256 sha;
  // The letter puts the side of the image into the hash, so a tEXt chunk moved from before the
  // image to after it changes the digest.
  for (const PngChunk& chunk : extras.beforeImage) addPiece(sha, "b" + chunk.type, chunk.data);
  for (const PngChunk& chunk : extras.afterImage) addPiece(sha, "a" + chunk.type, chunk.data);
  addPiece(sha, "tail", extras.tail);
  return sha.finish();
}

Result<PixelRecord> recordOf(const PngPicture& picture, const PngExtras& extras) {
  Result<std::string> pixels = pixelDigest(picture.width, picture.height, picture.channels,
                                           picture.bitDepth / 8, picture.samples);
  if (!pixels) return pixels.error();
  Result<std::string> chunks = chunkDigest(extras);
  if (!chunks) return chunks.error();
  return PixelRecord{std::move(*pixels), std::move(*chunks)};
}

Result<RecordDifference> differenceFrom(const PixelRecord& recorded, const PngPicture& picture,
                                        const PngExtras& extras) {
  Result<PixelRecord> got = recordOf(picture, extras);
  // A hash that fails is an error, not a difference.
  if (!got) return got.error();
  if (got->pixels != recorded.pixels) return RecordDifference::Pixels;
  if (got->chunks != recorded.chunks) return RecordDifference::Chunks;
  return RecordDifference::None;
}

}  // namespace tavrin

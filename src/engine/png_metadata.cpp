/*
 * Carries a PNG's chunks through a JXL and back. carryPngMetadata walks the source and writes
 * entries for the chunks worth keeping into our provenance box, with Exif and XMP moved to JXL
 * boxes of their own; returnPngMetadata reads those entries and rebuilds the chunks to stand
 * before and after the image. The two must agree on the entry layout. requireSameChunkRecord and
 * requireSameChunks check a JXL and a restored PNG against what should be there. What cannot
 * travel is named in keepReason, which is no error: the boxes are still made.
 */
#include "engine/png_metadata.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <optional>

#include "engine/jxl_container.h"

namespace tavrin {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view kXmpKeyword("XML:com.adobe.xmp\0", 18);

// How an entry of our box gives its chunk back.
enum Kind : char {
  Header = 'h',       // the source's IHDR, to judge layout-bound chunks by
  Verbatim = 'c',     // the chunk as it was
  LayoutBound = 'l',  // as it was, but only meaningful for the same pixel layout
  Exif = 'e',         // eXIf whose data is the Exif box
  Xmp = 'x',          // iTXt header whose text is the xml box
  Profile = 'p',      // iCCP name whose profile is the JXL's colour profile
};
enum Place : char { BeforeImage = 'b', AfterImage = 'a', Tail = 't' };

// Leads the entries, so that a record without any entry still differs from the bare marker of
// files made before chunks travelled.
constexpr char kRecordVersion = '\x01';

std::uint32_t bigEndian32(std::string_view s) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[i]);
  return v;
}

std::string bigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Views into the payload, so an Entry must not outlive the box it was parsed from.
struct Entry {
  char kind, place;
  std::string_view type, data;
};

// One byte of kind, one of place, four of type, four of data length, then the data: a bKGD of 6
// bytes takes 16. The type is written without a length, so it must be four bytes long.
std::string entryBytes(char kind, char place, std::string_view type, std::string_view data) {
  std::string e{kind, place};
  e += type;
  e += bigEndian32(static_cast<std::uint32_t>(data.size()));
  e += data;
  return e;
}

std::optional<std::vector<Entry>> parseEntries(std::string_view payload) {
  std::vector<Entry> entries;
  while (payload.size() >= 10) {
    const std::uint32_t size = bigEndian32(payload.substr(6, 4));
    if (size > payload.size() - 10) return std::nullopt;
    entries.push_back({payload[0], payload[1], payload.substr(2, 4), payload.substr(10, size)});
    payload.remove_prefix(10 + size);
  }
  // Left-over bytes mean a cut or damaged record, which is refused whole.
  if (!payload.empty()) return std::nullopt;
  return entries;
}

bool isCritical(std::string_view type) {
  // In a PNG, a capital first letter marks a chunk that a reader must understand: PLTE is
  // critical, tEXt is not.
  return std::isupper(static_cast<unsigned char>(type[0])) != 0;
}

// The layout-bound chunks: their bytes describe samples or palette entries.
bool isLayoutBound(std::string_view type, int colourType) {
  return type == "bKGD" || type == "sBIT" || type == "hIST" || (type == "PLTE" && colourType != 3);
}

// The profile inside an iCCP chunk's data, or nothing when it cannot be inflated or holds more
// than `most` bytes: a few bytes of deflate can claim gigabytes.
std::optional<std::string> inflateProfile(std::string_view data, std::size_t most) {
  const std::size_t nul = data.find('\0');
  // Past the NUL stands one byte for the compression method; the compressed data starts after it,
  // at nul + 2.
  if (nul == std::string_view::npos || nul + 2 > data.size()) return std::nullopt;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + nul + 2));
  z.avail_in = static_cast<uInt>(data.size() - nul - 2);
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    // Stops the loop at most one buffer past the limit, and overrides even a finished stream, so
    // too large a profile gives nothing.
    if (out.size() > most) status = Z_BUF_ERROR;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::string cannotCarry(std::string_view type, std::string_view why) {
  return "its " + std::string(type) + " chunk cannot be carried in the JXL (" + std::string(why) +
         ")";
}

}  // namespace

Result<PngChunk> iccpChunk(std::string_view name, std::string_view profile) {
  uLongf size = compressBound(static_cast<uLong>(profile.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(profile.data()), profile.size(),
                Z_BEST_COMPRESSION) != Z_OK) {
    return Fail("colour profile cannot be compressed");
  }
  packed.resize(size);
  // The first NUL ends the name, the second is the compression method, deflate.
  return PngChunk{"iCCP", std::string(name) + std::string("\0\0", 2) + packed};
}

Result<PngCarriage> carryPngMetadata(std::string_view png, const JxlPngTraits& jxl) {
  if (!png.starts_with(kSignature)) return Fail("source is not a PNG");
  PngCarriage carriage;
  std::string header, entries, exifBox, xmpBox;
  PngLayout layout;
  std::string_view layoutBound;
  char place = BeforeImage;
  std::size_t at = kSignature.size();
  while (true) {
    // The first test keeps the second subtraction from wrapping. The twelve bytes are length, type
    // and checksum, without the data.
    if (png.size() - at < 12 || bigEndian32(png.substr(at, 4)) > png.size() - at - 12) {
      carriage.keepReason = "its chunks end early, so what follows them cannot be carried";
      break;
    }
    const std::uint32_t size = bigEndian32(png.substr(at, 4));
    const std::string_view type = png.substr(at + 4, 4), data = png.substr(at + 8, size);
    at += 12 + size;
    if (type == "IEND") {
      if (at < png.size()) entries += entryBytes(Verbatim, Tail, "tail", png.substr(at));
      break;
    }
    if (type == "IHDR") {
      // Written back, another header would stand beside the one the pixels get.
      if (data.size() != 13 || !header.empty()) {
        if (carriage.keepReason.empty()) carriage.keepReason = cannotCarry(type, "malformed");
        continue;
      }
      layout = {static_cast<unsigned char>(data[9]), static_cast<unsigned char>(data[8])};
      header = entryBytes(Header, place, type, data);
    } else if (type == "IDAT") {
      place = AfterImage;
    } else if (type == "tRNS" || (type == "PLTE" && layout.colourType == 3)) {
      // The pixels carry these: transparency as alpha, palette entries as colours.
    } else if (isLayoutBound(type, layout.colourType)) {
      if (layoutBound.empty()) layoutBound = type;
      entries += entryBytes(LayoutBound, place, type, data);
    } else if (type == "iCCP") {
      // Compared for equality only: a byte more than the JXL's profile already differs.
      const std::optional<std::string> profile = inflateProfile(data, jxl.profile.size());
      if ((!profile || *profile != jxl.profile) && carriage.keepReason.empty()) {
        carriage.keepReason = cannotCarry(type, "the JXL holds another colour profile");
      }
      // Only the name is kept; the profile itself is taken from the JXL on the way back.
      entries += entryBytes(Profile, place, type, data.substr(0, data.find('\0')));
    } else if (type == "eXIf" && exifBox.empty()) {
      // The four zero bytes are the offset an Exif box starts with. Only the first eXIf takes this
      // way; a second falls through to a verbatim entry.
      exifBox = makeJxlBox("Exif", std::string(4, '\0') + std::string(data));
      entries += entryBytes(Exif, place, type, {});
    } else if (type == "iTXt" && xmpBox.empty() && data.starts_with(kXmpKeyword) &&
               data.size() > kXmpKeyword.size() && data[kXmpKeyword.size()] == '\0') {
      // Keyword, flag, method, then language and translated keyword each ended by a NUL.
      const std::size_t language = data.find('\0', kXmpKeyword.size() + 2);
      const std::size_t text =
          language == std::string_view::npos ? language : data.find('\0', language + 1);
      if (text == std::string_view::npos) {
        entries += entryBytes(Verbatim, place, type, data);
      } else {
        xmpBox = makeJxlBox("xml ", data.substr(text + 1));
        entries += entryBytes(Xmp, place, type, data.substr(0, text + 1));
      }
    } else if (isCritical(type)) {
      // The critical chunks this code knows have been taken by the branches above; another one is
      // left out of the entries and makes the source stay.
      if (carriage.keepReason.empty()) carriage.keepReason = cannotCarry(type, "unknown kind");
    } else {
      entries += entryBytes(Verbatim, place, type, data);
    }
  }
  if (!layoutBound.empty() && !(layout == jxl.layout) && carriage.keepReason.empty()) {
    carriage.keepReason = cannotCarry(layoutBound, "the pixels come back in another layout");
  }
  if (layoutBound.empty()) header.clear();  // only layout-bound chunks need it
  // The header goes before the entries, because returnPngMetadata needs the source's layout by the
  // time it meets a layout-bound entry.
  carriage.boxes = exifBox + xmpBox + pngProvenanceBox(kRecordVersion + header + entries);
  return carriage;
}

Result<PngReturn> returnPngMetadata(const std::vector<JxlBox>& boxes, const JxlPngTraits& jxl) {
  PngReturn back;
  const JxlBox* own = findJxlBox(boxes, kPngProvenanceBox);
  // No box of ours, or just the marker, is no error: recorded stays false, and the caller gets no
  // extras.
  if (!own || !own->payload.starts_with(kPngProvenanceMarker)) return back;
  const std::string_view payload = own->payload.substr(kPngProvenanceMarker.size());
  if (payload.empty()) return back;
  const std::optional<std::vector<Entry>> entries =
      payload[0] == kRecordVersion ? parseEntries(payload.substr(1)) : std::nullopt;
  if (!entries) return Fail("the JXL's record of its PNG's chunks is damaged");
  back.recorded = true;
  PngLayout layout;
  for (const Entry& e : *entries) {
    PngChunk chunk{std::string(e.type), std::string(e.data)};
    switch (e.kind) {
      case Header:
        if (e.data.size() != 13) return Fail("the JXL's record of its PNG's header is damaged");
        layout = {static_cast<unsigned char>(e.data[9]), static_cast<unsigned char>(e.data[8])};
        // This continue belongs to the for loop, not the switch, so the header is used and yields
        // no chunk.
        continue;
      case LayoutBound:
        if (!(layout == jxl.layout)) continue;  // the source stayed for these
        break;
      case Exif: {
        const JxlBox* exif = findJxlBox(boxes, "Exif");
        if (!exif || exif->payload.size() < 4) return Fail("the JXL's Exif box is missing");
        // The box starts with the offset of the Exif data past those four bytes.
        const std::uint64_t start = 4 + std::uint64_t{bigEndian32(exif->payload.substr(0, 4))};
        if (start > exif->payload.size()) return Fail("the JXL's Exif box is damaged");
        chunk.data = exif->payload.substr(static_cast<std::size_t>(start));
        break;
      }
      case Xmp: {
        const JxlBox* xmp = findJxlBox(boxes, "xml ");
        if (!xmp) return Fail("the JXL's XMP box is missing");
        // chunk.data already holds the iTXt header up to its last NUL, so the text is added, not
        // assigned.
        chunk.data += xmp->payload;
        break;
      }
      case Profile: {
        // Compressed afresh, so its bytes may differ from the source's iCCP chunk while the
        // profile is the same.
        Result<PngChunk> iccp = iccpChunk(e.data, jxl.profile);
        if (!iccp) return iccp.error();
        chunk = std::move(*iccp);
        break;
      }
      default:
        break;
    }
    if (e.place == Tail) {
      back.extras.tail = chunk.data;
    } else {
      (e.place == BeforeImage ? back.extras.beforeImage : back.extras.afterImage)
          .push_back(std::move(chunk));
    }
  }
  return back;
}

Status requireSameChunkRecord(std::string_view png, const std::vector<JxlBox>& boxes,
                              const JxlPngTraits& jxl) {
  Result<PngCarriage> fresh = carryPngMetadata(png, jxl);
  if (!fresh) return fresh.error();
  if (!fresh->keepReason.empty()) return Fail(fresh->keepReason);
  // Both sides go through returnPngMetadata, so chunks are compared as a restore would write them,
  // with iCCP packed in the same way on each side.
  Result<PngReturn> want = returnPngMetadata(splitJxlBoxes(fresh->boxes), jxl);
  Result<PngReturn> got = returnPngMetadata(boxes, jxl);
  if (!want || !got) return got ? want.error() : got.error();
  if (want->recorded != got->recorded || want->extras.beforeImage != got->extras.beforeImage ||
      want->extras.afterImage != got->extras.afterImage || want->extras.tail != got->extras.tail) {
    return Fail("the PNG and its JXL do not hold the same chunks");
  }
  return {};
}

Status requireSameChunks(std::string_view png, const PngExtras& meant) {
  std::vector<PngChunk> want = meant.beforeImage, got;
  // One empty IDAT stands for the image, so that the place of the other chunks around it is
  // compared but not the pixel data.
  want.push_back({"IDAT", {}});
  want.insert(want.end(), meant.afterImage.begin(), meant.afterImage.end());
  std::size_t at = kSignature.size();
  while (png.size() - at >= 12) {
    const std::uint32_t size = bigEndian32(png.substr(at, 4));
    if (size > png.size() - at - 12) break;
    const std::string_view type = png.substr(at + 4, 4);
    at += 12 + size;
    if (type == "IEND") break;
    // Further IDATs directly after the first are folded into it; one that follows another chunk is
    // counted on its own.
    if (type == "IHDR" || (type == "IDAT" && !got.empty() && got.back().type == "IDAT")) continue;
    // at has already moved past the chunk, so its data starts at - 4 - size: a 13-byte chunk
    // beginning at 8 moves at to 33, and its data lies at 16.
    got.push_back({std::string(type),
                   type == "IDAT" ? std::string() : std::string(png.substr(at - 4 - size, size))});
  }
  if (got != want) return Fail("restored PNG does not hold the chunks its JXL recorded");
  if (png.substr(std::min(at, png.size())) != meant.tail) {
    return Fail("restored PNG does not end with the bytes its JXL recorded");
  }
  return {};
}

}  // namespace tavrin

// Writes the engine's fuzz seeds into DIR/boxes, DIR/chunks, DIR/pictures, DIR/restore and
// DIR/earlier: the photos the tests generate, their JXLs as the pipeline makes them, pairs of a
// photo and a JXL as a rerun finds them, and crafted headers.

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/jxl_boxes.h"
#include "engine/jxl_encoder.h"
#include "engine/photo_encoding.h"
#include "engine/source_records.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/raw_png.h"
#include "support/results/jpeg_as_pixels.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The JXL the pipeline makes from a photo, with the boxes of its records.
std::string jxlOf(const std::string& name, const std::string& photo) {
  const bool png = name.ends_with(".png");
  Result<EncodedPhoto> encoded =
      EncodePhoto({}, name, photo, 3, ThreadEncoder(1), std::uint64_t{1} << 30);
  if (!encoded) return {};
  Result<SourceRecords> records =
      sourceRecords(photo, name, png, encoded->jxl, encoded->pixelDigest);
  if (!records) return {};
  if (!insertJxlBoxes(encoded->jxl, records->boxes)) return {};
  return encoded->jxl;
}

// A photo and a JXL beside it, for a rerun in either mode: the earlier-result target's input.
std::string pairSeed(bool restore, const std::string& photo, const std::string& jxl) {
  std::string seed(1, restore ? '\1' : '\0');
  for (int shift = 24; shift >= 0; shift -= 8) seed += static_cast<char>(photo.size() >> shift);
  return seed + photo + jxl;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: engine_fuzz_seeds DIR\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::string exif = std::string("MM\0*\0\0\0\x08", 8) + std::string(10, '\0');
  const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">seed</x:xmpmeta>";
  const std::string chunky =
      rawPng({.width = 8,
              .height = 6,
              .before = {{"eXIf", exif},
                         {"iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp},
                         {"tEXt", std::string("Title\0seed", 10)},
                         {"bKGD", std::string("\0\1\0\2\0\3", 6)}},
              .after = {{"tIME", std::string("\x07\xE8\x01\x02\x03\x04\x05", 7)}},
              .tail = "trailing"});
  const std::string palette = rawPng({.width = 4,
                                      .height = 4,
                                      .bitDepth = 4,
                                      .colourType = 3,
                                      .before = {{"PLTE", std::string(48, '\x40')}}});
  const std::string jpeg = makeJpeg({.width = 24, .height = 16, .exif = "seed"});
  const std::string progressive = makeJpeg({.width = 17, .height = 9, .progressive = true});
  const std::string gray = makeJpeg({.width = 8, .height = 8, .grayscale = true});
  // A stuffed zero after the start marker, as a header walk must skip it.
  const std::string stuffed = "\xFF\xD8\xFF" + std::string(1, '\0') + gray.substr(2);

  for (const auto& [name, bytes] :
       {std::pair{"chunky.png", chunky}, std::pair{"palette.png", palette},
        std::pair{"small.png", makePng(12, 10)}}) {
    writeFile(root / "chunks" / name, bytes);
    writeFile(root / "pictures" / name, bytes);
  }
  for (const auto& [name, bytes] :
       {std::pair{"exif.jpg", jpeg}, std::pair{"progressive.jpg", progressive},
        std::pair{"gray.jpg", gray}, std::pair{"stuffed.jpg", stuffed}}) {
    writeFile(root / "pictures" / name, bytes);
  }
  // An arithmetic-coded JPEG, stored as pixels by an earlier version with a record of them.
  for (const auto& [name, photo] :
       {std::pair{"chunky.png", chunky}, std::pair{"exif.jpg", jpeg}, std::pair{"gray.jpg", gray},
        std::pair{"pixels.jpg", gradientJpeg(true)}}) {
    const std::string jxl = std::string_view(name) == "pixels.jpg" ? jpegStoredAsPixels(photo, name)
                                                                   : jxlOf(name, photo);
    if (jxl.empty()) {
      std::cerr << "no JXL made of " << name << "\n";
      return 1;
    }
    writeFile(root / "boxes" / (std::string(name) + ".jxl"), jxl);
    writeFile(root / "restore" / (std::string(name) + ".jxl"), jxl);
    for (const bool restore : {false, true}) {
      writeFile(root / "earlier" / (std::string(restore ? "restore-" : "compress-") + name),
                pairSeed(restore, photo, jxl));
    }
  }
  // The same pixels without the chunks the JXL records: the JXL must stay.
  const std::string bare = rawPng({.width = 8, .height = 6});
  writeFile(root / "earlier" / "restore-bare.png",
            pairSeed(true, bare, jxlOf("chunky.png", chunky)));
  return 0;
}

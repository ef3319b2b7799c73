/*
 * Checks how JXL files are sorted into kinds by their boxes, and where new boxes are put in. The
 * files are assembled by hand from box() and the two constants, so a declared size can be false on
 * purpose. The first test expects the same kind from a file on disk and from its bytes in memory.
 * The second compares what insertJxlBoxes leaves with the exact bytes wanted, then has
 * InspectJxlBytes read them back.
 */
#include "engine/jxl_container.h"

#include <gtest/gtest.h>

#include "engine/jxl_boxes.h"

#include "test_support.h"

namespace tavrin::test {
namespace {

// The size is written as given and never checked against contentBytes. An honest box declares 8
// more than its content, as in box(20, "ftyp", 12); box(0, "jxlc", 16) declares that it runs to
// the end of the file.
std::string box(std::uint32_t size, const char* type, std::size_t contentBytes) {
  std::string b;
  for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((size >> shift) & 0xFF);
  return b + type + std::string(contentBytes, '\0');
}

const std::string kSignature("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12);
// 0x12 is 18: four bytes of size, four of type and the ten of "Tavrin:PNG".
const std::string kProvenance("\0\0\0\x12tvpnTavrin:PNG", 18);

TEST(JxlContainer, KindsFollowTheBoxesAndTheirSizes) {
  const std::string ftyp = box(20, "ftyp", 12), jxlc = box(40, "jxlc", 32);
  // A size of 1 means that the real one follows in 8 bytes: 0x18 is 24, or 16 of header and 8 of
  // content, so the walk lands exactly on kProvenance. Without a signature the bytes are searched
  // for the type names instead; in the last case jbrd starts at offset 65541, too far in to be
  // found.
  const struct {
    const char* name;
    std::string bytes;
    JxlKind want;
  } cases[] = {
      {"provenance after codestream", kSignature + ftyp + jxlc + kProvenance, JxlFromPng},
      {"jbrd wins over a later provenance box",
       kSignature + ftyp + box(16, "jbrd", 8) + kProvenance, JxlFromJpeg},
      {"neither box", kSignature + ftyp + jxlc, JxlNative},
      {"bare codestream holding the bytes",
       std::string("\xFF\x0A", 2) + "jbrd" + std::string(20, 0), JxlNative},
      {"size 0 ends the walk", kSignature + box(0, "jxlc", 16) + kProvenance, JxlNative},
      {"extended size box skipped",
       kSignature + std::string("\0\0\0\x01jxlp", 8) + std::string("\0\0\0\0\0\0\0\x18", 8) +
           std::string(8, 0) + kProvenance,
       JxlFromPng},
      {"extended size unreadable", kSignature + std::string("\0\0\0\x01jxlp\0\0", 10), JxlNative},
      {"size below the header", kSignature + box(5, "jxlc", 0) + kProvenance, JxlNative},
      // Added to the position, these sizes would pass 2^63: compared first, they end the walk.
      {"extended size near 2^63",
       kSignature + std::string("\0\0\0\x01jxlp\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xF8", 16) + kProvenance,
       JxlNative},
      {"extended size near 2^64",
       kSignature + std::string("\0\0\0\x01jxlp\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF8", 16) + kProvenance,
       JxlNative},
      {"short file", std::string("\0\0\0\x0CJXL", 8), JxlNative},
      {"empty file", "", JxlNative},
      {"plain bytes with jbrd", "not a jxl file at all, jbrd inside", JxlFromJpeg},
      {"plain bytes with tvpn", "not a jxl file at all, tvpn inside", JxlFromPng},
      {"jbrd past the searched head", "plain" + std::string(65536, '.') + "jbrd", JxlNative},
  };
  TempDir dir;
  for (const auto& c : cases) {
    writeFile(dir / "f.jxl", c.bytes);
    EXPECT_EQ(InspectJxl(dir / "f.jxl"), c.want) << c.name;
    EXPECT_EQ(InspectJxlBytes(c.bytes), c.want) << c.name << " (held in memory)";
  }
  // A missing file is not reported as an error: it gets the same answer as one without either box.
  EXPECT_EQ(InspectJxl(dir / "missing.jxl"), JxlNative);
}

// Our boxes go before the codestream, so that no cut of a result can take them alone.
TEST(JxlContainer, BoxesAreInsertedBeforeTheCodestream) {
  ASSERT_EQ(pngProvenanceBox(""), kProvenance);
  const std::string ftyp = box(20, "ftyp", 12), level = box(9, "jxll", 1);
  // With jbrd between two codestream parts, the new box has to go ahead of the first part, not
  // merely ahead of jbrd.
  const std::string parts = box(16, "jxlp", 8) + box(16, "jbrd", 8) + box(16, "jxlp", 8);
  const std::string bare = std::string("\xFF\x0A", 2) + std::string(20, 0);
  // The literal is split after \x14 because the f of ftyp is a hex digit and would be read as part
  // of the escape.
  const std::string ownFtyp(
      "\0\0\0\x14"
      "ftypjxl \0\0\0\0jxl ",
      20);
  // A bare codestream has no boxes, so it is wrapped: signature, file type box, the new box, then
  // a jxlc box of size 0 that runs to the end. That box must come last, since nothing can follow
  // it.
  const struct {
    const char* name;
    std::string before, after;  // after is empty when inserting must fail
  } cases[] = {
      {"file type box alone", kSignature + ftyp, kSignature + ftyp + kProvenance},
      {"codestream running to the end", kSignature + ftyp + box(0, "jxlc", 16),
       kSignature + ftyp + kProvenance + box(0, "jxlc", 16)},
      {"level box and codestream parts", kSignature + ftyp + level + parts,
       kSignature + ftyp + level + kProvenance + parts},
      {"bare codestream", bare,
       kSignature + ownFtyp + kProvenance + std::string("\0\0\0\0jxlc", 8) + bare},
      {"extended size 0", kSignature + std::string("\0\0\0\x01jxlc", 8) + std::string(16, 0), ""},
      {"extended size near 2^63",
       kSignature + std::string("\0\0\0\x01jxlp\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xF8", 16), ""},
      {"bytes after the last box", kSignature + ftyp + "tail", ""},
      {"neither container nor codestream", "plain bytes", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.before;
    const Status inserted = insertJxlBoxes(file, kProvenance);
    EXPECT_EQ(inserted.ok(), !c.after.empty());
    if (inserted) {
      EXPECT_EQ(file, c.after);
      EXPECT_EQ(InspectJxlBytes(file), JxlFromPng);
    }
  }
}

}  // namespace
}  // namespace tavrin::test

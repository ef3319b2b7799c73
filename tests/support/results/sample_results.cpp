/*
 * Makes a few good results with the engine, then derives the other samples from their bytes: one
 * bit flipped in a chosen box, a pixel or a chunk name changed, the file cut short, or the boxes
 * put in another order. Files from cjxl and a plain text stand for what the engine did not make.
 * Helpers clear away their own inputs, and makeSampleResults writes the derived bytes together
 * with the verdict expected of each. Steps that fail are reported as test failures, not by return
 * value.
 */
#include "support/results/sample_results.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/jxl_boxes.h"
#include "engine/jxl_encoder.h"
#include "engine/jxl_restore.h"
#include "engine/picture_size.h"
#include "engine/pipeline.h"
#include "engine/pixel_record.h"
#include "engine/source_pixels.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/programs.h"
#include "support/raw_png.h"
#include "support/results/jpeg_as_pixels.h"

namespace tavrin::test {

namespace {

// The result compression makes of `photo`, its source deleted.
std::string compressed(const std::string& folder, const std::string& name,
                       const std::string& photo) {
  const std::string source = writeFile(folder + "/" + name, photo);
  TaskRef task = NewTaskItem(source, static_cast<std::int64_t>(photo.size()), ModeCompress);
  BatchCallbacks callbacks;
  // Runs each change at once, on the thread that hands it over; there is no event loop here to
  // queue it for.
  callbacks.Dispatch = [](std::function<void()> change) { change(); };
  BatchOptions settings;
  settings.effort = 3;
  processSingleItem({}, task, callbacks, settings);
  EXPECT_EQ(task->Status, StatusCompleted) << name << ": " << task->ErrorMessage;
  // The bytes must be read before both files go; from here on the result lives only in memory.
  const std::string result = readFile(task->OutputPath);
  ::unlink(task->OutputPath.c_str());
  ::unlink(source.c_str());
  return result;
}

// Where the payload of the first box of one of the types starts, and how long it is.
std::pair<std::size_t, std::size_t> payloadOf(const std::string& file,
                                              std::initializer_list<std::string_view> types) {
  // File order decides, not the order of the types: the first box that matches any of them wins.
  for (const JxlBox& box : listJxlBoxes(file)) {
    for (std::string_view type : types) {
      if (box.type == type) {
        // The payload is a view into the bytes of `file`, so the distance between the pointers is
        // its offset there.
        return {static_cast<std::size_t>(box.payload.data() - file.data()), box.payload.size()};
      }
    }
  }
  ADD_FAILURE() << "no box of the kind wanted";
  return {0, 0};
}

// One byte in the middle of the payload of a box of one of the types, flipped.
std::string flippedIn(std::string file, std::initializer_list<std::string_view> types) {
  const auto [at, size] = payloadOf(file, types);
  // Flipping one bit surely changes the byte and moves nothing, so box sizes still hold. With a
  // payload at 40 of 9 bytes, the byte at 40 + 9 / 2 = 44 changes. `file` is a copy; the caller's
  // bytes stay as they were.
  file[at + size / 2] = static_cast<char>(file[at + size / 2] ^ 0x10);
  return file;
}

// The same boxes around the codestream of pixels with one sample changed: a result that decodes
// well to a picture that is not its source's.
std::string withPixelChanged(const std::string& png, const std::string& result) {
  Result<SourcePixels> pixels = DecodeSourcePixels(png, JobMemoryBudget(1));
  EXPECT_TRUE(pixels);
  // The lowest bit of one byte is enough: the carried-over record still describes the unchanged
  // pixels.
  pixels->samples[pixels->samples.size() / 2] ^= 0x01;
  Result<std::string> file = JxlEncoderWorker(1).EncodePixels(*pixels, 3, JxlForm::Container);
  EXPECT_TRUE(file);
  std::string boxes;
  for (const JxlBox& box : listJxlBoxes(result)) {
    // The new container brings its own file type, codestream and level boxes; copying the old ones
    // would give it two sets. What remains is metadata and records.
    if (box.type != "ftyp" && box.type != "jxlc" && box.type != "jxlp" && box.type != "jxll")
      boxes += makeJxlBox(box.type, box.payload);
  }
  EXPECT_TRUE(insertJxlBoxes(*file, boxes));
  return *file;
}

// The chunks' record of a PNG result naming its text chunk as a critical chunk no reader knows, and
// its record of them made to match: the record holds, yet no PNG a reader takes can be given back.
std::string withUnknownCriticalChunk(std::string result) {
  const auto [at, size] = payloadOf(result, {kPngProvenanceBox});
  const std::size_t text = result.find("tEXt", at);
  // The search starts at the payload but could run past it, so this makes sure the match lies
  // inside that box.
  EXPECT_LT(text, at + size);
  // In PNG a capital first letter marks a chunk as critical. The new name is as long as the old,
  // so box sizes and later offsets stay right.
  result.replace(text, 4, "TEXt");
  // Restoring from the changed result yields the extras with the new name, so the digest taken of
  // them below agrees with the renamed chunk. The renaming has to come first.
  Result<RestoredPixels> restored = RestorePixels({}, result, std::nullopt);
  EXPECT_TRUE(restored);
  Result<std::string> chunks = chunkDigest(restored->extras);
  EXPECT_TRUE(chunks);
  const std::size_t record = payloadOf(result, {kPixelRecordBox}).first;
  // Replaces bytes 32 to 63 of the record's payload and leaves the first 32 alone.
  result.replace(record + 32, 32, *chunks);
  return result;
}

// What cjxl makes of a picture with the given options.
std::string byCjxl(const std::string& folder, const std::string& picture, const std::string& ext,
                   const std::vector<std::string>& options) {
  // The names are fixed, so calls for one folder must not overlap. Both files are removed below to
  // leave only samples in the folder.
  const std::string in = writeFile(folder + "/cjxl-input" + ext, picture);
  const std::string out = folder + "/cjxl-output.jxl";
  std::vector<std::string> args = {"cjxl", in, out};
  args.insert(args.end(), options.begin(), options.end());
  // Needs cjxl on PATH; without it the running test fails here.
  EXPECT_TRUE(runProgram(args));
  const std::string made = readFile(out);
  ::unlink(in.c_str());
  ::unlink(out.c_str());
  return made;
}

}  // namespace

std::vector<SampleResult> makeSampleResults(const std::string& folder) {
  // The length is given because the literal holds zero bytes: without it the string would end
  // after "MM".
  const std::string exif("MM\0*\0\0\0\x08\0\0\0\0", 12);
  const std::string jpeg = compressed(folder, "a.jpg", makeJpeg({.width = 96, .height = 64}));
  const std::string jpegExif =
      compressed(folder, "b.jpg", makeJpeg({.width = 96, .height = 64, .exif = exif}));
  // Both chunks are needed further down: flipping a byte in the Exif box relies on eXIf, and
  // withUnknownCriticalChunk looks for tEXt. The text data is 7 bytes, keyword, zero separator and
  // "x", hence the explicit length.
  const std::string pngSource = pngWithChunks(
      makePng(96, 64, 2), {{"eXIf", exif}, {"tEXt", std::string("Title\0x", 7)}}, {}, "");
  const std::string png = compressed(folder, "c.png", pngSource);
  const std::string pixels = jpegStoredAsPixels(gradientJpeg(true), "d.jpg");
  // Steps back from the payload over the box header, 4 bytes of size and 4 of type, to where the
  // box begins. Cutting there leaves whole boxes and loses the record with all that follows it.
  const std::size_t record = payloadOf(jpeg, {kJpegDigestBox}).first - 8;
  // Each row pairs the expected answer with the bytes to write. The helpers work on copies, so
  // `jpeg` and `png` serve many rows unchanged. Where two box types are listed, the container
  // allows either form: a codestream whole or in parts, metadata plain or Brotli-compressed.
  const struct {
    SampleResult sample;
    std::string bytes;
  } samples[] = {
      {{"intact.jxl", CheckVerdict::Intact, CheckFinding::None}, jpeg},
      {{"codestream.jxl", CheckVerdict::Damaged, CheckFinding::Undecodable},
       flippedIn(jpeg, {"jxlp", "jxlc"})},
      {{"reconstruction.jxl", CheckVerdict::Damaged, CheckFinding::Undecodable},
       flippedIn(jpeg, {"jbrd"})},
      {{"digest.jxl", CheckVerdict::Damaged, CheckFinding::JpegBytes},
       flippedIn(jpeg, {kJpegDigestBox})},
      {{"metadata.jxl", CheckVerdict::Damaged, CheckFinding::JpegBytes},
       flippedIn(jpegExif, {"Exif", "brob"})},
      {{"cut.jxl", CheckVerdict::Damaged, CheckFinding::Undecodable},
       jpeg.substr(0, jpeg.size() * 2 / 3)},
      {{"png.jxl", CheckVerdict::Intact, CheckFinding::None}, png},
      {{"png-pixel.jxl", CheckVerdict::Damaged, CheckFinding::Pixels},
       withPixelChanged(pngSource, png)},
      {{"png-exif.jxl", CheckVerdict::Damaged, CheckFinding::Chunks}, flippedIn(png, {"Exif"})},
      {{"png-critical.jxl", CheckVerdict::Damaged, CheckFinding::Undecodable},
       withUnknownCriticalChunk(png)},
      {{"jpeg-pixels.jxl", CheckVerdict::Intact, CheckFinding::None}, pixels},
      {{"cut-at-record.jxl", CheckVerdict::Damaged, CheckFinding::Undecodable},
       jpeg.substr(0, record)},
      {{"record-last.jxl", CheckVerdict::Intact, CheckFinding::None}, olderLayout(jpeg, true)},
      {{"png-record-last.jxl", CheckVerdict::Intact, CheckFinding::None}, olderLayout(png, true)},
      {{"older.jxl", CheckVerdict::Unchecked, CheckFinding::None}, olderLayout(jpeg, false)},
      {{"cjxl.jxl", CheckVerdict::Unchecked, CheckFinding::None},
       byCjxl(folder, makePng(64, 48), ".png", {"-d", "0", "-e", "3"})},
      {{"lossy.jxl", CheckVerdict::Unchecked, CheckFinding::None},
       byCjxl(folder, makePng(64, 48), ".png", {"-d", "1", "-e", "3"})},
      {{"words.jxl", CheckVerdict::Failed, CheckFinding::None}, "just words, no picture\n"},
  };
  std::vector<SampleResult> made;
  for (const auto& s : samples) {
    writeFile(folder + "/" + s.sample.name, s.bytes);
    made.push_back(s.sample);
  }
  return made;
}

std::string olderLayout(const std::string& result, bool withRecord) {
  // The 12 bytes of the container's signature box are copied as they are, ahead of the listed
  // boxes.
  std::string theirs = result.substr(0, 12), ours;
  for (const JxlBox& box : listJxlBoxes(result)) {
    const bool record = box.type == kJpegDigestBox || box.type == kPixelRecordBox;
    // Boxes whose type starts with "tv" move behind the others, each group keeping its order: A,
    // tv1, B, tv2 becomes A, B, tv1, tv2. Without withRecord the two digest records are dropped,
    // and other "tv" boxes stay.
    if (!box.type.starts_with("tv")) {
      theirs += makeJxlBox(box.type, box.payload);
    } else if (withRecord || !record) {
      ours += makeJxlBox(box.type, box.payload);
    }
  }
  return theirs + ours;
}

}  // namespace tavrin::test

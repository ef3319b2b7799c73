// Files made to hurt: each fails on its own, at once and with memory flat, leaving nothing but
// itself; the batch and the program go on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>

#include "engine/batch.h"
#include "engine/path_names.h"
#include "engine/picture_size.h"
#include "engine/png_metadata.h"
#include "engine/source_pixels.h"
#include "engine/temp_file.h"
#include "support/raw_png.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

std::string bigEndian(std::uint64_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  return out;
}

std::string segment(unsigned char marker, const std::string& data) {
  return std::string{'\xFF', static_cast<char>(marker)} + bigEndian(data.size() + 2, 2) + data;
}

std::string frameHeader(std::uint16_t side, int components) {
  std::string data = "\x08" + bigEndian(side, 2) + bigEndian(side, 2);
  data += static_cast<char>(components);
  for (int i = 1; i <= components; ++i) data += {static_cast<char>(i), '\x11', '\0'};
  return segment(0xC0, data);
}

// A stuffed zero after the start marker: read as a marker with a length, it jumps over a
// 65500x65500 frame header to a 1x1 one hidden in a comment, which the decoder never sees.
std::string stuffedZeroJpeg(int components) {
  const std::string large = frameHeader(65500, components), small = frameHeader(1, components);
  std::string jpeg = std::string("\xFF\xD8\xFF\x00", 4) + bigEndian(2 + large.size() + 4, 2);
  jpeg += large + segment(0xFE, small);
  jpeg += segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
  for (const char table : {'\x00', '\x10'}) {
    jpeg += segment(0xC4, std::string{table, '\x01'} + std::string(15, '\0') + '\0');
  }
  std::string scan(1, static_cast<char>(components));
  for (int i = 1; i <= components; ++i) scan += {static_cast<char>(i), '\0'};
  jpeg += segment(0xDA, scan + std::string("\x00\x3F\x00", 3));
  return jpeg + std::string(4, '\0') + "\xFF\xD9";
}

// 41 bytes: a tEXt chunk declaring 2 GB right after the header, and nothing of it.
std::string pngDeclaringText() {
  const std::string png = makePng(1, 1);
  return png.substr(0, 33) + bigEndian(0x7FFFFFFF, 4) + "tEXt";
}

// An iCCP chunk whose few hundred kilobytes inflate to 512 MiB.
std::string pngWithProfileBomb() {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const std::string zeros(1 << 20, '\0');
  std::string packed(1 << 20, '\0');
  for (int i = 0; i < 512; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data() + z.total_out);
    z.avail_out = static_cast<uInt>(packed.size() - z.total_out);
    deflate(&z, i == 511 ? Z_FINISH : Z_NO_FLUSH);
  }
  packed.resize(z.total_out);
  deflateEnd(&z);
  return pngWithChunks(makePng(64, 48), {{"iCCP", std::string("bomb\0\0", 6) + packed}}, {}, "");
}

// The JXL made from a PNG with Exif, its Exif box's offset field set to `offset`.
std::string jxlWithExifOffset(const TempDir& dir, std::uint32_t offset) {
  const std::string exif = std::string("MM\0*\0\0\0\x08", 8) + std::string(10, '\0');
  const std::string source = writeFile(dir / "exif.png", rawPng({.before = {{"eXIf", exif}}}));
  const TaskRef made = processOne(source, ModeCompress, deletingSources());
  EXPECT_EQ(made->Status, StatusCompleted) << made->ErrorMessage;
  std::string jxl = readFile(made->OutputPath);
  ::unlink(made->OutputPath.c_str());
  const std::size_t at = jxl.find("Exif") + 4;
  return jxl.replace(at, 4, bigEndian(offset, 4));
}

// A JPEG header at the start of a sparse file of 100 GB.
void makeSparseJpeg(const std::string& path) {
  writeFile(path, makeJpeg({}).substr(0, 20));
  ASSERT_EQ(::truncate(path.c_str(), std::int64_t{100} << 30), 0);
}

// The first mebibyte: the sparse file is never read whole.
std::string headOf(const std::string& path) {
  std::string head(1 << 20, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t got = fd < 0 ? 0 : ::read(fd, head.data(), head.size());
  if (fd >= 0) ::close(fd);
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(HostileFiles, EachFailsAloneAtOnceWithMemoryFlat) {
  TempDir dir;
  const struct {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> make;
    WorkflowMode mode;
    TaskStatus want;
    std::string error;  // the start of the failure's message
  } cases[] = {
      {"Exif offset past its box", "exif.jxl",
       [&](const std::string& p) { writeFile(p, jxlWithExifOffset(dir, 0x1000)); }, ModeRestore,
       StatusFailed, "the JXL's Exif box is damaged"},
      {"Exif offset that wraps around", "exif.jxl",
       [&](const std::string& p) { writeFile(p, jxlWithExifOffset(dir, 0xFFFFFFFC)); }, ModeRestore,
       StatusFailed, "the JXL's Exif box is damaged"},
      {"stuffed zero hiding a large gray frame", "walk.jpg",
       [](const std::string& p) { writeFile(p, stuffedZeroJpeg(1)); }, ModeCompress, StatusFailed,
       "picture too large: it declares 65500x65500 pixels"},
      {"stuffed zero hiding a large colour frame", "walk.jpg",
       [](const std::string& p) { writeFile(p, stuffedZeroJpeg(3)); }, ModeCompress, StatusFailed,
       "picture too large: it declares 65500x65500 pixels"},
      {"sparse file of 100 GB", "huge.jpg", makeSparseJpeg, ModeCompress, StatusFailed,
       "file too large: "},
      {"text chunk declaring 2 GB", "text.png",
       [](const std::string& p) { writeFile(p, pngDeclaringText()); }, ModeCompress, StatusFailed,
       "source PNG cannot be decoded"},
      {"profile inflating to 512 MiB", "bomb.png",
       [](const std::string& p) { writeFile(p, pngWithProfileBomb()); }, ModeCompress,
       StatusCompleted, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.file;
    c.make(path);
    const std::string before = headOf(path);
    const long peak = peakKilobytes();
    const TaskRef task = processOne(path, c.mode, deletingSources());
    EXPECT_LT(peakKilobytes() - peak, 128 * 1024);
    EXPECT_EQ(task->Status, c.want) << task->ErrorMessage;
    EXPECT_TRUE(task->ErrorMessage.starts_with(c.error)) << task->ErrorMessage;
    EXPECT_EQ(headOf(path), before);
    std::set<std::string> left = dir.names();
    if (c.want == StatusCompleted) {
      // Its profile is not the JXL's: the source stays, with the reason.
      EXPECT_EQ(task->SourceKept, KeptReason::DataNotCarried);
      EXPECT_TRUE(task->SourceKeptReason.starts_with("its iCCP chunk cannot be carried"));
      EXPECT_EQ(left.erase(std::string(BaseName(task->OutputPath))), 1u);
      ::unlink(task->OutputPath.c_str());
    }
    EXPECT_EQ(left, std::set<std::string>{c.file});
    ::unlink(path.c_str());
  }
}

// A progressive JPEG whose first scan comes `copies` more times: each one a full pass over the
// picture for the decoder, which only warns about it.
std::string jpegOfManyScans(int copies) {
  const std::string jpeg = makeJpeg({.progressive = true});
  const std::size_t start = jpeg.find("\xFF\xDA");
  std::size_t end = start + 2;
  while (!(jpeg[end] == '\xFF' && jpeg[end + 1] != '\0' &&
           (static_cast<unsigned char>(jpeg[end + 1]) & 0xF8) != 0xD0)) {
    ++end;
  }
  std::string scans;
  for (int i = 0; i < copies; ++i) scans += jpeg.substr(start, end - start);
  return jpeg.substr(0, end) + scans + jpeg.substr(end);
}

TEST(HostileFiles, AJpegOfMoreScansThanAPhotoHasIsRefusedBeforeItsPixels) {
  const Result<SourcePixels> photo = DecodeSourcePixels(jpegOfManyScans(100), JobMemoryBudget(1));
  EXPECT_TRUE(photo) << photo.error().message;
  const Result<SourcePixels> bomb = DecodeSourcePixels(jpegOfManyScans(600), JobMemoryBudget(1));
  ASSERT_FALSE(bomb);
  EXPECT_EQ(bomb.error().message, "source JPEG cannot be decoded: JPEG has more than 500 scans");
}

TEST(HostileFiles, AFaultThrownOnOneFileFailsItAndTheBatchGoesOn) {
  TempDir dir;
  std::vector<TaskRef> tasks;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    tasks.push_back(NewTaskItem(writeFile(dir / name, "x"), 0, ModeCompress));
  }
  const ItemStep step = [&](std::stop_token, const TaskRef& item) {
    Result<TempFile> temporary = TempFile::Create(dir.path(), "a", ".jxl");
    ASSERT_TRUE(temporary);
    if (item == tasks[0]) static_cast<void>(std::string("short").substr(9));
    if (item == tasks[1]) throw std::bad_alloc();
  };
  Recorder recorder;
  BatchOptions oneAtATime;
  oneAtATime.jobs = 1;
  RunBatch({}, tasks, oneAtATime, recorder.callbacks(), step);
  recorder.drain();
  EXPECT_EQ(tasks[0]->Status, StatusFailed);
  EXPECT_TRUE(tasks[0]->ErrorMessage.starts_with("internal fault while working on this file: "))
      << tasks[0]->ErrorMessage;
  EXPECT_EQ(tasks[1]->Status, StatusFailed);
  EXPECT_EQ(tasks[1]->ErrorMessage, "out of memory while working on this file");
  EXPECT_EQ(tasks[1]->Failure, FailureReason::TooLarge);
  EXPECT_EQ(tasks[2]->Status, StatusProcessing);  // the step posts nothing of its own
  EXPECT_EQ(recorder.finishes, std::vector<bool>{false});
  EXPECT_EQ(dir.names(), (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST(HostileFiles, AHeaderChunkBesideTheFirstIsNeverCarried) {
  // Given back, it would stand beside the header the restored pixels get.
  for (const std::string& header : {std::string(13, '\0'), std::string(22, '\0')}) {
    const std::string png = pngWithChunks(makePng(4, 4), {{"IHDR", header}}, {}, "");
    const Result<PngCarriage> carried = carryPngMetadata(png, {{2, 8}, ""});
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->keepReason, "its IHDR chunk cannot be carried in the JXL (malformed)");
    EXPECT_EQ(carried->boxes.find("IHDR", carried->boxes.find("IHDR") + 1), std::string::npos);
  }
}

}  // namespace
}  // namespace tavrin::test

#include "test_support.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/pipeline.h"

namespace tavrin::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tavrin-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::set<std::string> TempDir::names() const {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    out.insert(fs::relative(entry.path(), path_).string());
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
  fs::create_directories(fs::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  ::chmod(path.c_str(), mode);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {

unsigned char sample(int x, int y, int channel, int seed) {
  const double wave = std::sin(x / (4.0 + channel + seed % 5) + y / 6.0) * 60.0;
  const double ramp = (x * 2.0 + y * (channel + 1) + seed * 17) * 1.3;
  return static_cast<unsigned char>(static_cast<int>(128 + wave + ramp) & 0xFF);
}

}  // namespace

std::string makeJpeg(const JpegOptions& o) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  const int components = o.cmyk ? 4 : o.grayscale ? 1 : 3;
  cinfo.image_width = static_cast<JDIMENSION>(o.width);
  cinfo.image_height = static_cast<JDIMENSION>(o.height);
  cinfo.input_components = components;
  cinfo.in_color_space = o.cmyk ? JCS_CMYK : o.grayscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  if (o.progressive) jpeg_simple_progression(&cinfo);
  if (o.arithmetic) cinfo.arith_code = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  if (!o.exif.empty()) {
    const std::string app1 = std::string("Exif\0\0", 6) + o.exif;
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                      static_cast<unsigned>(app1.size()));
  }
  std::vector<unsigned char> row(static_cast<std::size_t>(o.width * components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < o.width; ++x) {
      for (int c = 0; c < components; ++c) row[x * components + c] = sample(x, y, c, o.seed);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out + o.trailer;
}

std::string makePng(int width, int height, int seed) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) pixels[(y * width + x) * 3 + c] = sample(x, y, c, seed);
    }
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

void writeFakeTool(const std::string& dir, const std::string& name, const std::string& body) {
  writeFile(dir + "/tools/" + name, "#!/bin/sh\n" + body + "\n", 0755);
}

ScopedCwd::ScopedCwd(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}
ScopedCwd::~ScopedCwd() {
  fs::current_path(previous_);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) previous_ = old;
  ::setenv(name, value.c_str(), 1);
}
ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

BatchCallbacks Recorder::callbacks() {
  BatchCallbacks cb;
  cb.Dispatch = queue.Dispatcher();
  cb.OnProgress = [this](int done, int total) { progress.emplace_back(done, total); };
  cb.OnRecordSavedStat = [this](const std::string& name, std::int64_t, std::int64_t) {
    stats.push_back(name);
  };
  cb.OnFinish = [this](bool cancelled) { finishes.push_back(cancelled); };
  return cb;
}

const Translator& translator() {
  static const Translator tr = NewTranslator();
  return tr;
}

TaskRef processOne(const std::string& path, WorkflowMode mode, const AppSettings& settings,
                   std::function<Status(const std::string&)> trash) {
  TaskRef task = NewTaskItem(path, 0, mode);
  task->Status = StatusProcessing;
  Recorder recorder;
  BatchCallbacks cb = recorder.callbacks();
  cb.MoveToTrash = std::move(trash);
  processSingleItem(std::stop_token{}, task, translator(), cb, settings);
  recorder.drain();
  return task;
}

}  // namespace tavrin::test

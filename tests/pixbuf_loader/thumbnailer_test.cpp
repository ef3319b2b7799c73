// The thumbnailer entry run as a file manager runs it: its Exec line, %s %u %o filled in.

#include <gtest/gtest.h>

#include <sstream>

#include "loader_fixture.h"
#include "support/pictures.h"
#include "support/programs.h"

namespace tavrin::test {
namespace {

// Returns the words of the first Exec= line, or an empty list if there is none. Words are split at
// whitespace and quotes get no special treatment, so an argument cannot contain a space.
std::vector<std::string> execLine(const std::string& entry) {
  std::istringstream lines(readFile(entry));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("Exec=")) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    return args;
  }
  return {};
}

TEST(Thumbnailer, EntryWritesAPngThumbnailOfAConvertedPhoto) {
  TempDir dir;
  const std::string jpeg = makeJpeg({.width = 600, .height = 400});
  const std::string jxl =
      writeFile(dir / "photo.jxl", cjxl(dir, "photo.jpg", jpeg, {"--lossless_jpeg=1"}));
  gchar* uri = g_filename_to_uri(jxl.c_str(), nullptr, nullptr);
  const std::string out = dir / "thumbnail.png";
  std::vector<std::string> args = execLine(TAVRIN_THUMBNAILER_ENTRY);
  ASSERT_FALSE(args.empty());
  // A placeholder is replaced only where it is a whole argument. Assigning uri copies it into the
  // string, so it can be freed after the loop.
  for (std::string& arg : args) {
    if (arg == "%s") arg = "256";
    if (arg == "%u") arg = uri;
    if (arg == "%o") arg = out;
  }
  g_free(uri);
  ASSERT_TRUE(runProgram(args));
  // A PNG file starts with one non-ASCII byte followed by these three letters.
  EXPECT_EQ(readFile(out).substr(1, 3), "PNG");
  Loaded thumbnail = loadFile(out);
  ASSERT_TRUE(thumbnail.pixbuf) << thumbnail.error;
  EXPECT_EQ(gdk_pixbuf_get_width(thumbnail.pixbuf.get()), 256);
  // The longer side becomes 256, and 400 * 256 / 600 = 170.67 rounds to 171.
  EXPECT_EQ(gdk_pixbuf_get_height(thumbnail.pixbuf.get()), 171);
}

}  // namespace
}  // namespace tavrin::test

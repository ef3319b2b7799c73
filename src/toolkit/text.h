#pragma once
// Text shaping and drawing with pango in Inter (100-900, tabular figures), with Noto Sans CJK
// SC for Chinese. Every line of one size and weight has the same height and baseline, whatever
// the script, so a Chinese label is exactly as tall as a Latin one.
//   TextEngine text;
//   TextStyle st{.size = 12.5f, .weight = 600, .tabular = true};
//   TextExtent e = text.Measure("Hello 你好", st, kOneLine);   // logical pixels
//   std::string s = text.Ellipsize("a long name", st, 60);    // "a long..." when it does not fit
//   text.Ellipsize("a long name", st, 60, true);             // "a lo...name"
//   text.Draw(cr, s, st, kOneLine);    // top left at the current point, in the source colour
//   text.SetScale(1.25f);              // the desktop's text scaling; sizes are multiplied by it
//   text.Trim();                       // once per frame
// Shaped layouts are cached by text, style and wrap width and forgotten when unused for a
// few frames. One engine per thread; not thread-safe.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/style.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace tavrin::ui {

struct TextStyle {
  float size = 13, weight = 400;
  bool tabular = false;
  float lineHeight = 0;  // factor of the font's line height; 0 = the font's own (1)
  Align align = Start;   // of the lines of wrapped text within the wrap width
};

struct TextExtent {
  float width = 0, height = 0;
};

inline constexpr float kOneLine = -1;

class TextEngine {
 public:
  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  TextExtent Measure(std::string_view text, const TextStyle& style, float wrapWidth);
  // keepEnd cuts in the middle, so that the end stays ("IMG_20...(2).jpg").
  std::string Ellipsize(std::string_view text, const TextStyle& style, float maxWidth,
                        bool keepEnd = false);
  void Draw(cairo_t* cr, std::string_view text, const TextStyle& style, float wrapWidth);
  void Trim();
  void SetScale(float scale);
  float Scale() const { return scale_; }

 private:
  struct LineMetrics {
    float height = 0, baseline = 0;  // baseline: from the top of the line
  };
  struct Entry {
    PangoLayout* layout = nullptr;
    TextExtent extent;
    LineMetrics line;
    uint64_t lastUsed = 0;
  };
  Entry& entry(std::string_view text, const TextStyle& style, float wrapWidth);
  LineMetrics line(const TextStyle& style);

  PangoContext* context_ = nullptr;
  std::unordered_map<std::string, Entry> cache_;
  std::unordered_map<std::string, std::pair<std::string, uint64_t>> shortened_;
  std::map<std::pair<float, float>, LineMetrics> lines_;  // by size and weight
  uint64_t generation_ = 1;
  float scale_ = 1;
};

}  // namespace tavrin::ui

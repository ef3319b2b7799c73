// Text engine (text.h): pango layouts cached by text, style and wrap width; our own "..."
// shortening, since pango's ellipsis is the single character U+2026. Lines are stacked by
// the engine, not by pango: pango makes a line as tall as the tallest font in it, so a line
// with Chinese (Noto Sans CJK) would be taller than a Latin one and its baseline lower.
#include "toolkit/text.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>

namespace tavrin::ui {
namespace {

constexpr const char* kPrimary = "Inter";
constexpr const char* kFamilies = "Inter, Noto Sans CJK SC, sans-serif";
constexpr const char* kDots = "...";
constexpr uint64_t kKeepGenerations = 3;

// The text is followed by a NUL and a block of fixed size, so two different inputs cannot give the
// same key. A style field that changes the layout has to be listed here; the scale is not, which
// is why SetScale empties the caches.
std::string cacheKey(std::string_view text, const TextStyle& style, float wrapWidth) {
  std::string key(text);
  const float fields[] = {style.size,
                          style.weight,
                          style.tabular ? 1.0f : 0.0f,
                          style.lineHeight,
                          static_cast<float>(style.align),
                          wrapWidth};
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(fields), sizeof fields);
  return key;
}

// The absolute size keeps pango from applying a screen resolution to it. The caller frees the
// result.
PangoFontDescription* fontOf(const char* families, float size, float weight) {
  PangoFontDescription* font = pango_font_description_from_string(families);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, static_cast<PangoWeight>(weight));
  return font;
}

// The caller owns the layout. A negative wrapWidth leaves it unwrapped, and alignment then has no
// width to act in, so it is set only together with one.
PangoLayout* newLayout(PangoContext* context, std::string_view text, const TextStyle& style,
                       float size, float wrapWidth) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = fontOf(kFamilies, size, style.weight);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  if (style.tabular) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }

  if (wrapWidth >= 0) {
    pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, style.align == Center ? PANGO_ALIGN_CENTER
                                       : style.align == End  ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
  }
  // File names need not be UTF-8; pango rejects such text with a warning and draws nothing.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  } else {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
  }
  return layout;
}

}  // namespace

TextEngine::TextEngine() {
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted metrics and, below, unrounded glyph positions keep advances fractional, so measured
  // widths follow the font size smoothly and do not jump by whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

TextEngine::~TextEngine() {
  for (auto& [key, e] : cache_) g_object_unref(e.layout);
  g_object_unref(context_);
}

// Measure, Ellipsize and Draw all come through here, so a cached text is drawn with the very lines
// it was measured with. Each lookup renews lastUsed, which keeps the entry from Trim.
TextEngine::Entry& TextEngine::entry(std::string_view text, const TextStyle& style,
                                     float wrapWidth) {
  auto [it, fresh] = cache_.try_emplace(cacheKey(text, style, wrapWidth));
  Entry& e = it->second;
  if (fresh) {
    e.layout = newLayout(context_, text, style, style.size * scale_, wrapWidth);
    PangoRectangle logical;
    pango_layout_get_extents(e.layout, nullptr, &logical);
    e.line = line(style);
    // The height is the engine's own line height times the line count, to match the way Draw
    // stacks lines: three lines of 16 make 48.
    e.extent = {static_cast<float>(logical.width) / PANGO_SCALE,
                e.line.height * static_cast<float>(pango_layout_get_line_count(e.layout))};
  }
  e.lastUsed = generation_;
  return e;
}

TextExtent TextEngine::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  return entry(text, style, wrapWidth).extent;
}

// Lets pango estimate the cut from a position, then removes whole characters until the measured
// result fits. The result is empty when not even the dots fit.
std::string TextEngine::Ellipsize(std::string_view text, const TextStyle& style, float maxWidth,
                                  bool keepEnd) {
  // whole is used again after Measure may have added entries, so cache_ must keep references valid
  // across insertions, and nothing in between may call Trim or SetScale.
  Entry& whole = entry(text, style, kOneLine);
  // The margin absorbs float rounding, so a text given just its measured width is not cut.
  if (whole.extent.width <= maxWidth + 0.01f) return std::string(text);

  std::string key = cacheKey(text, style, maxWidth);
  key.push_back(keepEnd ? 'e' : 's');
  if (auto it = shortened_.find(key); it != shortened_.end()) {
    it->second.second = generation_;
    return it->second.first;
  }
  float room = maxWidth - Measure(kDots, style, kOneLine).width;
  std::string result;
  if (room >= 0) {
    // The end keeps up to half the room: where two names differ, after a common start.
    std::string tail;
    if (keepEnd) {
      const float tailRoom = room / 2;
      int index = 0, trailing = 0;
      // With a text 200 wide, 100 allowed and dots of 10, room is 90 and the tail starts at x =
      // 155. The character found there may begin left of that point, so the loop below trims the
      // front.
      pango_layout_xy_to_index(whole.layout,
                               static_cast<int>((whole.extent.width - tailRoom) * PANGO_SCALE), 0,
                               &index, &trailing);
      tail = std::string(text.substr(static_cast<size_t>(index)));
      while (!tail.empty() && Measure(tail, style, kOneLine).width > tailRoom + 0.01f) {
        tail.erase(0, static_cast<size_t>(g_utf8_next_char(tail.c_str()) - tail.c_str()));
      }
      // The tail's real width is subtracted, so what it leaves of its half goes to the start of
      // the text.
      room -= Measure(tail, style, kOneLine).width;
    }
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(whole.layout, static_cast<int>(room * PANGO_SCALE), 0, &index,
                             &trailing);
    std::string prefix(text.substr(0, static_cast<size_t>(index)));
    // xy_to_index gives the character under the edge; drop characters until the dots fit.
    while (!prefix.empty() &&
           Measure(prefix + kDots + tail, style, kOneLine).width > maxWidth + 0.01f) {
      const char* prev = g_utf8_find_prev_char(prefix.c_str(), prefix.c_str() + prefix.size());
      prefix.resize(prev ? static_cast<size_t>(prev - prefix.c_str()) : 0);
    }
    while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    result = prefix + kDots + tail;
  }
  shortened_[key] = {result, generation_};
  return result;
}

// One line height per size and weight, from the primary face whatever the script: its own
// line height (times the style's factor), with the baseline where the face puts it.
TextEngine::LineMetrics TextEngine::line(const TextStyle& style) {
  // Cached without the style's factor, so styles that differ only in lineHeight share one entry.
  auto key = std::make_pair(style.size * scale_, style.weight);
  auto [it, fresh] = lines_.try_emplace(key);
  if (fresh) {
    PangoFontDescription* font = fontOf(kPrimary, key.first, key.second);
    PangoFontMetrics* m = pango_context_get_metrics(context_, font, nullptr);
    float ascent = static_cast<float>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    float descent = static_cast<float>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    pango_font_description_free(font);
    it->second = {ascent + descent, ascent};
  }
  LineMetrics natural = it->second;
  if (style.lineHeight <= 0) return natural;
  float height = natural.height * style.lineHeight;
  // Extra height is split evenly above and below: a height of 16 with baseline 12 and factor 1.5
  // gives 24 with baseline 16.
  return {height, natural.baseline + (height - natural.height) / 2};
}

// The current point of cr is the top left corner of the text; each line is then placed by the
// engine's line height, not by pango's.
void TextEngine::Draw(cairo_t* cr, std::string_view text, const TextStyle& style, float wrapWidth) {
  Entry& e = entry(text, style, wrapWidth);
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  PangoLayoutIter* it = pango_layout_get_iter(e.layout);
  int index = 0;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    // Baselines on whole device pixels keep hinted horizontal strokes sharp.
    double bx = x + static_cast<double>(logical.x) / PANGO_SCALE;
    double by = y + index * e.line.height + e.line.baseline;
    // Rounded in device space, since the scale may be fractional: at 1.25 a baseline at 10.5 is
    // 13.125 on the device, becomes 13 and goes back as 10.4.
    cairo_user_to_device(cr, &bx, &by);
    by = std::round(by);
    cairo_device_to_user(cr, &bx, &by);
    cairo_move_to(cr, bx, by);
    pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
    ++index;
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
}

// The three caches hold results for the old scale, and the keys of cache_ and shortened_ do not
// tell scales apart. The layouts are released by hand before their entries go.
void TextEngine::SetScale(float scale) {
  if (scale <= 0 || scale == scale_) return;
  scale_ = scale;
  for (auto& [key, e] : cache_) g_object_unref(e.layout);
  cache_.clear();
  shortened_.clear();
  lines_.clear();
}

// The generation advances once per call, after the sweep: an entry last used in generation 5
// survives the calls at 5 to 8 and goes at 9, where the difference is 4. References from entry
// must not be kept across this call.
void TextEngine::Trim() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (generation_ - it->second.lastUsed > kKeepGenerations) {
      g_object_unref(it->second.layout);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(shortened_, [this](const auto& kv) {
    return generation_ - kv.second.second > kKeepGenerations;
  });
  ++generation_;
}

}  // namespace tavrin::ui

// Text engine (text.h): pango layouts cached by text, style and wrap width; our own "..."
// shortening, since pango's ellipsis is the single character U+2026.
#include "toolkit/text.h"

#include <pango/pangocairo.h>

#include <cstring>

namespace tavrin::ui {
namespace {

constexpr const char* kFamilies = "Noto Sans, Noto Sans CJK SC, sans-serif";
constexpr const char* kDots = "...";
constexpr uint64_t kKeepGenerations = 3;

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

PangoLayout* newLayout(PangoContext* context, std::string_view text, const TextStyle& style,
                       float wrapWidth) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string(kFamilies);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_font_description_set_weight(font, static_cast<PangoWeight>(style.weight));
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  PangoAttrList* attrs = pango_attr_list_new();
  if (style.tabular) pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
  if (style.lineHeight > 0)
    pango_attr_list_insert(attrs, pango_attr_line_height_new(style.lineHeight));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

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

TextEngine::Entry& TextEngine::entry(std::string_view text, const TextStyle& style,
                                     float wrapWidth) {
  auto [it, fresh] = cache_.try_emplace(cacheKey(text, style, wrapWidth));
  Entry& e = it->second;
  if (fresh) {
    e.layout = newLayout(context_, text, style, wrapWidth);
    PangoRectangle logical;
    pango_layout_get_extents(e.layout, nullptr, &logical);
    e.extent = {static_cast<float>(logical.width) / PANGO_SCALE,
                static_cast<float>(logical.height) / PANGO_SCALE};
  }
  e.lastUsed = generation_;
  return e;
}

TextExtent TextEngine::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  return entry(text, style, wrapWidth).extent;
}

std::string TextEngine::Ellipsize(std::string_view text, const TextStyle& style, float maxWidth) {
  Entry& whole = entry(text, style, kOneLine);
  if (whole.extent.width <= maxWidth + 0.01f) return std::string(text);

  std::string key = cacheKey(text, style, maxWidth);
  if (auto it = shortened_.find(key); it != shortened_.end()) {
    it->second.second = generation_;
    return it->second.first;
  }
  float room = maxWidth - Measure(kDots, style, kOneLine).width;
  std::string result;
  if (room >= 0) {
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(whole.layout, static_cast<int>(room * PANGO_SCALE), 0, &index,
                             &trailing);
    std::string prefix(text.substr(0, static_cast<size_t>(index)));
    // xy_to_index gives the character under the edge; drop characters until the dots fit.
    while (!prefix.empty() && Measure(prefix + kDots, style, kOneLine).width > maxWidth + 0.01f) {
      const char* prev = g_utf8_find_prev_char(prefix.c_str(), prefix.c_str() + prefix.size());
      prefix.resize(prev ? static_cast<size_t>(prev - prefix.c_str()) : 0);
    }
    while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    result = prefix + kDots;
  }
  shortened_[key] = {result, generation_};
  return result;
}

void TextEngine::Draw(cairo_t* cr, std::string_view text, const TextStyle& style, float wrapWidth) {
  pango_cairo_show_layout(cr, entry(text, style, wrapWidth).layout);
}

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

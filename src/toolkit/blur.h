#pragma once
// Approximate gaussian blur in place: three box passes per direction, edges clamped.
//   BoxBlur(data, width, height, stride, 4, sigma);   // ARGB32 (premultiplied) image rows
//   BoxBlur(data, width, height, stride, 1, sigma);   // A8 masks
#include <cstdint>

namespace tavrin::ui {

void BoxBlur(uint8_t* data, int width, int height, int stride, int channels, float sigma);

}  // namespace tavrin::ui

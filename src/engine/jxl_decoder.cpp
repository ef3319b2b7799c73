/*
 * Sets up a libjxl decoder on bytes in memory, ready for the caller's event loop, and spells out
 * the library's version.
 */
#include "engine/jxl_decoder.h"

#include <cstdint>

namespace tavrin {

JxlDecoderPtr startJxlDecoder(std::string_view fileBytes, int events, bool complete) {
  JxlDecoderPtr dec = JxlDecoderMake(nullptr);
  if (!dec || JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS ||
      JxlDecoderSetKeepOrientation(dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(dec.get(), reinterpret_cast<const std::uint8_t*>(fileBytes.data()),
                         fileBytes.size()) != JXL_DEC_SUCCESS) {
    return nullptr;
  }
  // Tells libjxl that no further input follows these bytes.
  if (complete) JxlDecoderCloseInput(dec.get());
  return dec;
}

std::string LibjxlVersion() {
  // The number packs three parts in thousands: 11002 gives "0.11.2".
  const std::uint32_t v = JxlDecoderVersion();
  return std::to_string(v / 1000000) + "." + std::to_string(v / 1000 % 1000) + "." +
         std::to_string(v % 1000);
}

}  // namespace tavrin

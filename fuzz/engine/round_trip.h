#pragma once
// What the round-trip targets check at their end: a result restored as a restore writes it, and
// the properties it must have against the source it was made from.

#include <string>
#include <string_view>

#include "engine/jxl_container.h"

namespace tavrin::fuzz {

// The file a restore of the JXL at jxlPath writes; the run stops when it fails.
std::string restoredFrom(const std::string& jxlPath, JxlKind kind);

// Stops the run unless restored gives source back: the same bytes of a JPEG, or a PNG of the same
// pixels with the same chunks beside them.
void requireSourceBack(std::string_view source, std::string_view restored, JxlKind kind);

}  // namespace tavrin::fuzz

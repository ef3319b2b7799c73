#pragma once
// What the engine's fuzz targets share: the memory one job may use (the runs give
// -malloc_limit_mb just above it, so that allocating past it is a finding), and the input put in
// a file for the readers that take a path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::fuzz {

inline constexpr std::uint64_t kBudget = std::uint64_t{256} << 20;

// A file of this process holding bytes (replaced on each call), in $TMPDIR or /tmp.
const std::string& inputFile(std::string_view bytes, std::string_view extension);

// Stops the run with a message when a property does not hold.
void require(bool holds, const char* property);

}  // namespace tavrin::fuzz

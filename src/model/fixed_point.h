#pragma once
// Decimal formatting that ignores the process locale: the interface always shows a dot.

#include <string>

namespace tavrin {

// value with exactly `decimals` digits after the point, rounded like printf's "%.Nf".
std::string FormatFixed(double value, int decimals);

}  // namespace tavrin

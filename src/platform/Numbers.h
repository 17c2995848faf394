#pragma once
// Rounding of pixel sizes and widths: halves go to the even neighbour.

#include <cmath>

inline int RoundHalfEven(double value) {
    return int(std::nearbyint(value));
} // the default mode rounds to even

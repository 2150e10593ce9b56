#pragma once

#include <cmath>

namespace gfx {

// The one rule that turns a real position into a whole pixel, for rectangles and drawing alike.
// Rounding down keeps an object that moves left by fractions moving by whole pixels consistently,
// also at negative positions.
inline int to_pixel(double position) {
    return static_cast<int>(std::floor(position));
}

} // namespace gfx

#pragma once

#include "gfx/pixel.h"

namespace gfx {

// Where a collision mask stands in the window, in whole pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    static Rect at(double x, double y, int w, int h) { return {to_pixel(x), to_pixel(y), w, h}; }
    void set_x(double position) { x = to_pixel(position); }
    void set_y(double position) { y = to_pixel(position); }
};

} // namespace gfx

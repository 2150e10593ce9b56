#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace art {

struct Asset {
    std::string name; // file name without ".bmp"
    Canvas image;
    bool keyed; // drawn with pure black as transparent
};

// Every image the game loads, in its load order.
std::vector<Asset> draw_assets();

} // namespace art

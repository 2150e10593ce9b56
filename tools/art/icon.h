#pragma once

#include "canvas.h"

#include <array>

namespace art {

// The hicolor sizes the icon is installed in.
inline constexpr std::array<int, 6> icon_sizes{16, 32, 48, 64, 128, 256};
// The size of OUTDIR/icon.bmp, which the game gives its window.
inline constexpr int window_icon_size = 64;

// The application icon at `size` × `size` pixels: the character rising, a flame below its pack,
// on a tile of sky. It is drawn from shapes at each size, so every size keeps one-pixel outlines.
Canvas icon(int size);

} // namespace art

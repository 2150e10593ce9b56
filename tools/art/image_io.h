#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace art {

// 24-bit uncompressed, bottom-up: the plainest BMP, which SDL_LoadBMP reads.
void write_bmp(const Canvas& image, const std::string& path);

// A Windows icon holding each image (square, at most 256 pixels a side) as an opaque 32-bit
// bitmap, the form every version of Windows reads.
void write_ico(const std::vector<Canvas>& images, const std::string& path);

// 8-bit RGB PNG, compressed.
void write_png(const Canvas& image, const std::string& path);

} // namespace art

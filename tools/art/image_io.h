#pragma once

#include "canvas.h"

#include <string>

namespace art {

// 24-bit uncompressed, bottom-up: the plainest BMP, which SDL_LoadBMP reads.
void write_bmp(const Canvas& image, const std::string& path);

// 8-bit RGB PNG, compressed.
void write_png(const Canvas& image, const std::string& path);

} // namespace art

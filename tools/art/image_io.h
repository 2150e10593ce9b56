#pragma once

#include "canvas.h"

#include <string>

namespace art {

// 24-bit uncompressed, bottom-up: the plainest BMP, which SDL_LoadBMP reads.
void write_bmp(const Canvas& image, const std::string& path);

// RGB PNG whose zlib stream uses stored blocks only, so no compressor is needed.
void write_png(const Canvas& image, const std::string& path);

} // namespace art

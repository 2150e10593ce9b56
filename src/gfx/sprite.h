#pragma once

#include "gfx/damage.h"
#include "gfx/sdl_handles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace gfx {

// An image in the window's pixel format, drawn by its top-left corner. A keyed sprite skips its
// pure black pixels; an unkeyed one shows every pixel.
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(Surface_ptr surface);

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    bool keyed() const { return keyed_; }
    SDL_Surface* surface() const { return surface_.get(); }

    // Makes black (0, 0, 0) transparent.
    void set_colour_key();
    // A copy drawn at `alpha` of its own opacity (0 to 255), as a faint figure is.
    Sprite faint(Uint8 alpha) const;
    // Run-length encodes a keyed sprite at its full opacity for fast drawing. Build its mask
    // first: reading the pixels of an encoded surface means decoding it.
    void enable_rle();

private:
    Surface_ptr surface_;
    bool keyed_ = false;
    bool faint_ = false;
};

// No image of the game comes near this many pixels a side; a header that claims more is broken.
inline constexpr int max_image_side = 4096;

// The longest BMP file the game reads: the largest headers and palette, then max_image_side rows
// of max_image_side pixels of 4 bytes. No image the game takes needs more.
inline constexpr std::size_t max_bmp_bytes =
    14 + 124 + 256 * 4 + std::size_t{max_image_side} * max_image_side * 4;

// Decodes a BMP image held in memory and converts it to `format`. `name` is the file the bytes
// came from, for the error message. Throws Load_error.
Sprite decode_bmp(std::span<const std::byte> bytes, const std::string& name,
                  const SDL_PixelFormat& format);

// Reads a BMP file and converts it to `format`. Throws Load_error naming the file.
Sprite read_bmp(const std::filesystem::path& path, const SDL_PixelFormat& format);

// Copies `image` onto `screen` with its top-left corner at (x, y), clipped to the screen, and
// returns the place it was given, unclipped.
SDL_Rect draw(SDL_Surface* screen, SDL_Surface* image, double x, double y);
// The same on a canvas: by its damage list, if any, else at once. `shown` and `version` name what
// the image shows, for the damage list; by default the image itself.
void draw(Canvas canvas, SDL_Surface* image, double x, double y, const void* shown = nullptr,
          std::uint64_t version = 0);
void draw(Canvas canvas, const Sprite& sprite, double x, double y);

} // namespace gfx

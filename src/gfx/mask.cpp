/*
 * Builds one-bit-per-pixel masks from sprite surfaces and tests two of them for a shared solid
 * pixel at a given offset. Mask::from_sprite compares pixels with the surface's colour key;
 * overlap clips to the rectangle both masks cover, shifts b's words into line with a's and ANDs
 * them, stopping at the first hit.
 */
#include "gfx/mask.h"

#include "gfx/sprite.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace gfx {

// A width of 100 takes 2 words for its pixels and 1 of padding, so the stride is 3; overlap may
// read that extra word.
Mask::Mask(int width, int height)
    : width_(width), height_(height), stride_((width + 63) / 64 + 1),
      bits_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0) {}

bool Mask::test(int x, int y) const {
    return (row(y)[x >> 6] >> (x & 63)) & 1U;
}

void Mask::set(int x, int y) {
    bits_[static_cast<std::size_t>(y) * stride_ + (x >> 6)] |= std::uint64_t{1} << (x & 63);
}

namespace {

std::uint32_t read_pixel(const SDL_Surface* surface, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch +
                    x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1:
        return *p;
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        return SDL_BYTEORDER == SDL_BIG_ENDIAN ? (p[0] << 16 | p[1] << 8 | p[2])
                                               : (p[0] | p[1] << 8 | p[2] << 16);
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

} // namespace

Mask Mask::from_sprite(const Sprite& sprite) {
    SDL_Surface* surface = sprite.surface();
    Mask mask(surface->w, surface->h);
    std::uint32_t key = 0;
    const bool keyed = SDL_GetColorKey(surface, &key) == 0;
    // Alpha is left out of the comparison, so a pixel of the key's colour counts as clear whatever
    // its alpha.
    const std::uint32_t colour_bits =
        surface->format->Amask ? ~surface->format->Amask : ~std::uint32_t{0};
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (!keyed || ((read_pixel(surface, x, y) ^ key) & colour_bits) != 0) {
                mask.set(x, y);
            }
        }
    }
    SDL_UnlockSurface(surface);
    return mask;
}

bool overlap(const Mask& a, const Mask& b, int dx, int dy) {
    const int left = std::max(0, dx);
    const int right = std::min(a.width_, dx + b.width_);
    const int top = std::max(0, dy);
    const int bottom = std::min(a.height_, dy + b.height_);
    if (left >= right || top >= bottom) {
        return false;
    }
    for (int y = top; y < bottom; ++y) {
        const std::uint64_t* row_a = a.row(y);
        const std::uint64_t* row_b = b.row(y - dy);
        // The first step only reaches a's next word boundary: from x = 70 it adds 58 and lands on
        // 128, and later steps are whole words.
        for (int x = left; x < right; x += 64 - (x & 63)) {
            // 64 bits of b starting at its column x - dx, lined up with a's word holding column x.
            const int word_a = x >> 6;
            const int start_a = word_a << 6;
            const int from_b = start_a - dx;
            std::uint64_t bits_b;
            if (from_b >= 0) {
                const int shift = from_b & 63;
                const std::uint64_t* w = row_b + (from_b >> 6);
                // An unshifted word is taken alone, since shifting 64 bits by 64 is undefined.
                bits_b = shift ? (w[0] >> shift) | (w[1] << (64 - shift)) : w[0];
            } else {
                // a's word begins left of b: b's column 0 lands at bit -from_b.
                bits_b = row_b[0] << (-from_b);
            }
            std::uint64_t span = ~std::uint64_t{0};
            const int lo = x - start_a;
            const int hi = std::min(right - start_a, 64);
            span &= (lo ? ~std::uint64_t{0} << lo : ~std::uint64_t{0});
            // Cuts the word to the shared columns: for columns 70 to 99, word 1 keeps bits 6 to
            // 35.
            span &= (hi < 64 ? (std::uint64_t{1} << hi) - 1 : ~std::uint64_t{0});
            if (row_a[word_a] & bits_b & span) {
                return true;
            }
        }
    }
    return false;
}

} // namespace gfx

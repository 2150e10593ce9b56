/*
 * Draws a frame a second time, whole, on a kept surface of the same size and format, then compares
 * the two row by row and names the first pixel that differs, from the top left.
 */
#include "lockstep.h"

#include <cstring>

namespace harness {

std::optional<std::string> first_difference(SDL_Surface* a, SDL_Surface* b) {
    const int bytes = a->format->BytesPerPixel;
    // Only the w pixels of a row count: the padding between them and the pitch may differ freely.
    const std::size_t row_bytes = static_cast<std::size_t>(a->w) * bytes;
    for (int y = 0; y < a->h; ++y) {
        const auto* row_a = static_cast<const char*>(a->pixels) + y * a->pitch;
        const auto* row_b = static_cast<const char*>(b->pixels) + y * b->pitch;
        if (std::memcmp(row_a, row_b, row_bytes) == 0) {
            continue;
        }
        int x = 0;
        // Needs no bound on x, since the memcmp of the whole row has already found a difference
        // within it.
        while (std::memcmp(row_a + x * bytes, row_b + x * bytes, bytes) == 0) {
            ++x;
        }
        // Appended, not added up: GCC 12 takes "(" + std::string for an overlapping copy.
        std::string at = "(";
        return at.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(")");
    }
    return std::nullopt;
}

std::optional<std::string> Lockstep::check(SDL_Surface* drawn, const gfx::Damage& damage) {
    if (!whole_ || whole_->w != drawn->w || whole_->h != drawn->h ||
        whole_->format->format != drawn->format->format) {
        whole_.reset(SDL_CreateRGBSurfaceWithFormat(
            0, drawn->w, drawn->h, drawn->format->BitsPerPixel, drawn->format->format));
    }
    // Nothing of a frame before may show through.
    SDL_FillRect(whole_.get(), nullptr, SDL_MapRGB(whole_->format, 255, 0, 255));
    damage.draw_whole(whole_.get());
    return first_difference(drawn, whole_.get());
}

} // namespace harness

/*
 * Composes a tiled background, keeps its pixels, and repaints from what it kept. A frame enters
 * through draw, which composes again when composed_for finds another tiling, size or pixel format,
 * and then either records the background in the canvas's damage list or copies it at once. A
 * damage list calls back into copy for the parts it repaints, so the Background has to live until
 * that is done.
 */
#include "gfx/background.h"

#include "gfx/sprite.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace gfx {

void make_pavements(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                    const Sprite& main_pavement) {
    // Rounded down, so a strip narrower than one cell can stay untiled at the right. The cell
    // sizes must not be zero.
    const int columns = static_cast<int>(static_cast<double>(tiling.width_window) /
                                         static_cast<double>(tiling.width_pavement));
    // Counts the top edge row but not the bottom one: 600 high with cells of 50 gives 11, so main
    // tiles fill rows 1 to 10 and the bottom edge row starts at 550.
    const int rows =
        static_cast<int>(static_cast<double>(tiling.height_window - tiling.height_pavement) /
                         static_cast<double>(tiling.height_pavement));
    for (int i = 0; i < columns; ++i) {
        draw(screen, edge_pavement, tiling.width_pavement * i, 0);
    }
    for (int i = 0; i < columns; ++i) {
        for (int j = 1; j < rows; ++j) {
            draw(screen, main_pavement, tiling.width_pavement * i, tiling.height_pavement * j);
        }
    }
    for (int i = 0; i < columns; ++i) {
        draw(screen, edge_pavement, tiling.width_pavement * i,
             tiling.height_window - tiling.height_pavement);
    }
}

void draw_background(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                     const Sprite& main_pavement) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    make_pavements(screen, tiling, edge_pavement, main_pavement);
}

// An empty row_at_ means nothing has been composed yet. The format counts because copy moves raw
// bytes and converts nothing.
bool Background::composed_for(const SDL_Surface& screen, const Tiling& tiling) const {
    return !row_at_.empty() && tiling == tiling_ && screen.w == width_ && screen.h == height_ &&
           screen.format->format == format_;
}

// Reads the composed picture back, so it must run before anything else is drawn over it. For rows
// A, B, A of 4000 bytes, rows_ holds 8000 bytes and row_at_ holds 0, 4000, 0.
void Background::keep_rows(SDL_Surface& screen) {
    row_bytes_ = static_cast<std::size_t>(screen.w) * screen.format->BytesPerPixel;
    rows_.clear();
    row_at_.assign(static_cast<std::size_t>(screen.h), 0);
    std::unordered_map<std::string_view, std::size_t> seen;
    SDL_LockSurface(&screen);
    const auto* pixels = static_cast<const char*>(screen.pixels);
    for (int y = 0; y < screen.h; ++y) {
        const std::string_view row(pixels + static_cast<std::ptrdiff_t>(y) * screen.pitch,
                                   row_bytes_);
        // The keys view the locked surface, not rows_, whose storage can move as it grows.
        const auto [kept, added] = seen.try_emplace(row, rows_.size());
        if (added) {
            rows_.insert(rows_.end(), row.begin(), row.end());
        }
        row_at_[static_cast<std::size_t>(y)] = kept->second;
    }
    SDL_UnlockSurface(&screen);
    width_ = screen.w;
    height_ = screen.h;
    format_ = screen.format->format;
}

void Background::draw(Canvas canvas, const Tiling& tiling) {
    SDL_Surface* screen = canvas.surface;
    if (!composed_for(*screen, tiling)) {
        // Composed in the window itself, which this frame draws whole anyway.
        draw_background(screen, tiling, edge_, main_);
        keep_rows(*screen);
        tiling_ = tiling;
        ++compositions_;
    }
    if (canvas.damage) {
        // The composition count serves as the version: a background composed anew then differs
        // from the last frame's even at the same place.
        canvas.damage->draw(*this, compositions_);
    } else {
        copy(screen, {0, 0, screen->w, screen->h});
    }
}

// SDL's copy of a whole window bypasses the cache, which leaves every later blit of the frame to
// fetch the window again from memory; a row at a time, memcpy keeps it cached.
void Background::copy(SDL_Surface* screen, const SDL_Rect& part) const {
    // Clipped to the composed size, since row_at_ has no entry for a y beyond it.
    SDL_Rect inside;
    const SDL_Rect all{0, 0, width_, height_};
    if (!SDL_IntersectRect(&part, &all, &inside)) {
        return;
    }
    const std::size_t bytes = screen->format->BytesPerPixel;
    const std::size_t left = static_cast<std::size_t>(inside.x) * bytes;
    const std::size_t count = static_cast<std::size_t>(inside.w) * bytes;
    SDL_LockSurface(screen);
    auto* target = static_cast<std::uint8_t*>(screen->pixels) + left;
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * screen->pitch,
                    rows_.data() + row_at_[static_cast<std::size_t>(y)] + left, count);
    }
    SDL_UnlockSurface(screen);
}

} // namespace gfx

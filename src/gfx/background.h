#pragma once

#include "gfx/damage.h"
#include "gfx/sdl_handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

class Sprite;

// The grid the background is laid out on: the picture's size and the tile cell size, in pixels.
struct Tiling {
    int width_window;
    int height_window;
    int width_pavement;
    int height_pavement;

    bool operator==(const Tiling&) const = default;
};

// Draws the 120 tiles: the top row of edge tiles, then the main tiles column by column, then the
// bottom row of edge tiles. Neither fills nor presents the picture.
void make_pavements(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                    const Sprite& main_pavement);

// White fill and the tiles, as make_pavements lays them, composed once and then copied into the
// picture row by row in every frame. The composed pixels are kept as their distinct rows only: a
// tiled background repeats its rows, and three screens alive at once would otherwise hold three
// picture-sized copies.
class Background {
public:
    Background(const Sprite& edge_pavement, const Sprite& main_pavement)
        : edge_(edge_pavement), main_(main_pavement) {}

    // Laid over the whole picture: by the canvas's damage list, if any, else at once.
    void draw(Canvas canvas, const Tiling& tiling);
    // Copies `part` of the background, as composed for `screen`'s size and format, into it.
    void copy(SDL_Surface* screen, const SDL_Rect& part) const;

private:
    bool composed_for(const SDL_Surface& screen, const Tiling& tiling) const;
    void keep_rows(SDL_Surface& screen);

    const Sprite& edge_;
    const Sprite& main_;
    Tiling tiling_{};
    int width_ = 0;
    int height_ = 0;
    std::uint32_t format_ = 0;
    std::size_t row_bytes_ = 0;
    std::uint64_t compositions_ = 0;
    // The distinct rows, one after another, and for every y where its row starts.
    std::vector<std::uint8_t> rows_;
    std::vector<std::size_t> row_at_;
};

// The background drawn the plain way, tile by tile, into `screen`.
void draw_background(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                     const Sprite& main_pavement);

} // namespace gfx

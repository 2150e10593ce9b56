#pragma once

#include "gfx/sdl_handles.h"

namespace gfx {

class Sprite;

// The grid the background is laid out on: window size and tile cell size, in pixels.
struct Tiling {
    int width_window;
    int height_window;
    int width_pavement;
    int height_pavement;

    bool operator==(const Tiling&) const = default;
};

// Draws the 120 tiles: the top row of edge tiles, then the main tiles column by column, then the
// bottom row of edge tiles. Neither fills nor presents the window.
void make_pavements(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                    const Sprite& main_pavement);

// White fill and the tiles, as make_pavements lays them, composed once into a surface of the
// screen's format and then copied with a single blit per frame.
class Background {
public:
    Background(const Sprite& edge_pavement, const Sprite& main_pavement)
        : edge_(edge_pavement), main_(main_pavement) {}

    void draw(SDL_Surface* screen, const Tiling& tiling);

private:
    Tiling tiling_{};
    const Sprite& edge_;
    const Sprite& main_;
    Surface_ptr composed_;
};

// The background drawn the plain way, tile by tile, into `screen`.
void draw_background(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                     const Sprite& main_pavement);

} // namespace gfx

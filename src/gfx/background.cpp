#include "gfx/background.h"

#include "gfx/sprite.h"

namespace gfx {

void make_pavements(SDL_Surface* screen, const Tiling& tiling, const Sprite& edge_pavement,
                    const Sprite& main_pavement) {
    const int columns = static_cast<int>(static_cast<double>(tiling.width_window) /
                                         static_cast<double>(tiling.width_pavement));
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

void Background::draw(SDL_Surface* screen, const Tiling& tiling) {
    if (!composed_ || !(tiling == tiling_) || composed_->w != screen->w ||
        composed_->h != screen->h || composed_->format->format != screen->format->format) {
        tiling_ = tiling;
        composed_.reset(SDL_CreateRGBSurfaceWithFormat(
            0, screen->w, screen->h, screen->format->BitsPerPixel, screen->format->format));
        if (!composed_) {
            draw_background(screen, tiling, edge_, main_);
            return;
        }
        draw_background(composed_.get(), tiling_, edge_, main_);
    }
    SDL_BlitSurface(composed_.get(), nullptr, screen, nullptr);
}

} // namespace gfx

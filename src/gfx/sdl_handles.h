/*
 * Ties SDL surfaces, fonts and windows to unique_ptr, so that each handle is released by its
 * matching SDL call when its owner goes; a null handle is left alone.
 */
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace gfx {

struct Surface_deleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct Font_deleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct Window_deleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using Surface_ptr = std::unique_ptr<SDL_Surface, Surface_deleter>;
using Font_ptr = std::unique_ptr<TTF_Font, Font_deleter>;
using Window_ptr = std::unique_ptr<SDL_Window, Window_deleter>;

} // namespace gfx

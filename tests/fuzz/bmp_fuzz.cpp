// Every image the game loads goes through gfx::decode_bmp and then the checks and preparations
// of load_assets: the beam height, the colour key, the collision mask and the encoding for fast
// drawing. Any bytes must end in a sprite or a Load_error, never in a crash.
#include "gfx/load_error.h"
#include "gfx/mask.h"
#include "gfx/sprite.h"
#include "obstacles/assets.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fixed format needs no video driver; it is what the dummy and X11 windows use.
    static SDL_PixelFormat* const format = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
    static SDL_Surface* const screen =
        SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    if (!format || !screen) {
        std::abort();
    }
    try {
        gfx::Sprite sprite = gfx::decode_bmp(
            std::as_bytes(std::span<const std::uint8_t>(data, size)), "fuzz.bmp", *format);
        if (!sprite.surface() || sprite.surface()->format->format != format->format) {
            std::abort();
        }
        obstacles::check_beam_height(sprite, "fuzz.bmp");
        sprite.set_colour_key();
        const gfx::Mask mask = gfx::Mask::from_sprite(sprite);
        if (mask.width() != sprite.width() || mask.height() != sprite.height()) {
            std::abort();
        }
        sprite.enable_rle();
        gfx::draw(screen, sprite, -sprite.width() / 2.0, -sprite.height() / 2.0);
        (void)gfx::overlap(mask, mask, 1, 1);
    } catch (const gfx::Load_error&) {
    }
    return 0;
}

/*
 * Draws the sound mark 12 pixels from the top and right edges, measuring from the chosen sprite's
 * width so either one keeps that margin.
 */
#include "play/sound_mark.h"

namespace play {

void draw_sound_mark(gfx::Canvas canvas, Platform& platform, const obstacles::Assets& assets,
                     const obstacles::Constants& constants) {
    if (!platform.sound_mark_shown()) {
        return;
    }
    const gfx::Sprite& mark = platform.sound_on() ? assets.sound_on : assets.sound_off;
    constexpr int margin = 12;
    gfx::draw(canvas, mark, constants.width_window - mark.width() - margin, margin);
}

} // namespace play

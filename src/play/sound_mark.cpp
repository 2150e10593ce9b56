/*
 * Draws the sound picture in the top-right corner while the platform reports the mark as up,
 * adding words to its left when no sound device works.
 */
#include "play/sound_mark.h"

namespace play {

void draw_sound_mark(gfx::Canvas canvas, Platform& platform, const obstacles::Assets& assets,
                     const obstacles::Constants& constants) {
    if (!platform.sound_mark_shown()) {
        return;
    }
    const bool works = platform.sound_works();
    const gfx::Sprite& mark = platform.sound_on() && works ? assets.sound_on : assets.sound_off;
    constexpr int margin = 12;
    const int x = constants.width_window - mark.width() - margin;
    gfx::draw(canvas, mark, x, margin);
    if (!works) {
        // Half a margin separates words and picture, and their middles align: heights 40 and 20
        // give y 22.
        gfx::draw(canvas, assets.no_sound, x - assets.no_sound.width() - margin / 2,
                  margin + (mark.height() - assets.no_sound.height()) / 2);
    }
}

} // namespace play

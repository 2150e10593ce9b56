/*
 * Draws the platform's message line and its corner mark, each only while the platform still
 * reports it as up. The two are independent, so the line is drawn before the early return for no
 * mark.
 */
#include "play/marks.h"

namespace play {

void draw_marks(gfx::Canvas canvas, Platform& platform, const obstacles::Assets& assets,
                const obstacles::Constants& constants, gfx::Text_line& said) {
    constexpr int margin = 12;
    if (const std::string line = platform.said(); !line.empty()) {
        said.draw(canvas, assets.small_font, line, margin, constants.height_window - 44);
    }
    const std::optional<Mark> mark = platform.mark_shown();
    if (!mark) {
        return;
    }
    // A picture in the corner, and words beside it when it needs them.
    const bool works = platform.sound_works();
    // Both ghost marks share one picture; the sound picture shows on only when sound is switched
    // on and a device works.
    const gfx::Sprite& picture = *mark != Mark::sound           ? assets.ghost_mark
                                 : platform.sound_on() && works ? assets.sound_on
                                                                : assets.sound_off;
    // A sound mark needs words only when there is no device.
    const gfx::Sprite* words = *mark == Mark::ghost_on    ? &assets.ghost_on
                               : *mark == Mark::ghost_off ? &assets.ghost_off
                               : works                    ? nullptr
                                                          : &assets.no_sound;
    // Laid out from the right edge: in a window 800 wide, a picture of 40 starts at 748, and words
    // of 100 at 642.
    const int x = constants.width_window - picture.width() - margin;
    gfx::draw(canvas, picture, x, margin);
    if (words) {
        gfx::draw(canvas, *words, x - words->width() - margin / 2,
                  margin + (picture.height() - words->height()) / 2);
    }
}

} // namespace play

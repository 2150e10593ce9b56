#include "screens/main_menu.h"

#include "gfx/text.h"
#include "play/sound_mark.h"

namespace screens {

Main_menu::Main_menu(play::Platform& platform, const obstacles::Assets& assets)
    : platform_(platform), assets_(assets),
      background_(assets.edge_pavement, assets.main_pavement) {}

void Main_menu::update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants) {
    draw(screen, constants);
    // Held back until the frame is ready to show, so that frames reach the window evenly.
    clock.tick(60);
    platform_.present(damage_);
    // Sampled after drawing, so the screen always shows at least one frame.
    if (platform_.check_input().space) {
        change_window = true;
        platform_.cue(play::Cue::start);
    }
}

void Main_menu::display(SDL_Surface* screen, const Constants& constants) {
    draw(screen, constants);
    platform_.present(damage_);
}

void Main_menu::draw(SDL_Surface* screen, const Constants& constants) {
    const gfx::Canvas canvas = damage_.begin(screen);
    background_.draw(canvas, obstacles::tiling(constants));
    const double x = constants.width_window / 255.0;
    lines_[0].draw(canvas, assets_.font, "Touch space to", x, constants.height_window * 1 / 4.0);
    lines_[1].draw(canvas, assets_.font, "continue", x, constants.height_window / 2.0);
    play::draw_sound_mark(canvas, platform_, assets_, constants);
    damage_.finish(screen->w, screen->h);
}

} // namespace screens

/*
 * Builds each frame in a fixed order, with the background first, then the derived screen's lines,
 * then the platform's marks on top, and presents it either at once or after the clock's tick.
 */
#include "screens/still_screen.h"

#include "play/marks.h"

namespace screens {

Still_screen::Still_screen(play::Platform& platform, const obstacles::Assets& assets)
    : platform_(platform), assets_(assets),
      background_(assets.edge_pavement, assets.main_pavement) {}

void Still_screen::display(SDL_Surface* screen, const Constants& constants) {
    draw(screen, constants);
    platform_.present(damage_);
}

void Still_screen::draw(SDL_Surface* screen, const Constants& constants) {
    // Opens the frame that finish closes below, so whatever draws on this canvas has to stay
    // between the two.
    const gfx::Canvas canvas = damage_.begin(screen, platform_.surface_holds(damage_));
    background_.draw(canvas, obstacles::tiling(constants));
    draw_lines(canvas, constants);
    play::draw_marks(canvas, platform_, assets_, constants, said_);
    damage_.finish();
}

void Still_screen::show(play::Frame_clock& clock) {
    clock.tick(60);
    platform_.present(damage_);
}

} // namespace screens

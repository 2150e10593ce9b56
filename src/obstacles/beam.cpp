/*
 * Runs a wave of beams that slide left. The constructor picks a count, then a shape and a height
 * for each beam; update moves a beam and its collision rectangle together, and the wave ends when
 * the last one has left the window. Rockets come next.
 */
#include "obstacles/beam.h"

#include "obstacles/rocket.h"
#include "obstacles/speed_ramp.h"

namespace obstacles {

Beam::Beam(double x, int y, int index, const Assets& assets)
    : image{&assets.beam[0].sprite, &assets.beam[1].sprite, &assets.beam[2].sprite}, index(index),
      mask(&assets.beam[index].mask), rect(gfx::Rect::at(x, y, assets.beam[index].sprite.width(),
                                                         assets.beam[index].sprite.height())) {
    this->x = x;
    this->y = y;
}

void Beam::place_at(int top) {
    y = top;
    rect.set_y(y);
}

void Beam::update(Counter& counter, double, const Constants& constants, int time) {
    x -= constants.speed_beam * time;
    rect.set_x(x);
    // The point is given once, when the right side has passed character_x; increase_score then
    // stays false.
    if (x + sprite().width() < constants.character_x && increase_score) {
        counter.update();
        increase_score = false;
    }
}

void Beam::display(gfx::Canvas screen, const Constants&) const {
    gfx::draw(screen, sprite(), x, y);
}

Mode_beam::Mode_beam(Constants& constants, const Assets& assets, Random& random)
    : Mode(constants, make_mode<Mode_rocket>) {
    const int n = random.between(constants.nb_min_beam, constants.nb_max_beam);
    beams.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int index = random.between(0, 2);
        Beam& beam = beams.emplace_back(constants.width_window + i * constants.gap_btw_beams, 0,
                                        index, assets);
        // The height depends on the shape: with the default sizes a beam 200 tall has its top
        // between 50 and 600 - 200 - 50 = 350.
        const int lowest = constants.height_window - beam.sprite().height() - constants.edge;
        beam.place_at(random.between(constants.edge, lowest));
    }
    list(beams);
    ramp_speed(constants.speed_beam, constants.speed_max_beam);
}

void Mode_beam::update() {
    // Beams start 375 apart, at 1000, 1375, 1750 and so on, and move at one speed, so the last
    // added is the last to leave.
    const Beam& last = beams.back();
    if (last.x <= -last.sprite().width()) {
        end = true;
    }
}

} // namespace obstacles

/*
 * Runs a wave of lasers that stay in place while their x counts down. One threshold both switches
 * the drawn sprite and brings the collision rectangle to laser_x, so what is seen and what
 * collides change together. Beams come next.
 */
#include "obstacles/laser.h"

#include "obstacles/beam.h"

namespace obstacles {

Laser::Laser(double x, int y, const Assets& assets)
    : image{&assets.laser_off, &assets.laser_on.sprite}, mask(&assets.laser_on.mask),
      rect(gfx::Rect::at(x, y, assets.laser_on.sprite.width(), assets.laser_on.sprite.height())) {
    this->x = x;
    this->y = y;
}

void Laser::update(Counter&, double, const Constants& constants, int time) {
    x -= constants.speed_laser * time;
    if (x <= constants.distance_effective_laser) {
        rect.x = constants.laser_x;
    }
}

void Laser::display(gfx::Canvas screen, const Constants& constants) const {
    const bool firing = x <= constants.distance_effective_laser;
    gfx::draw(screen, *image[firing ? 1 : 0], constants.laser_x, y);
}

Mode_laser::Mode_laser(Constants& constants, const Assets& assets, Random& random)
    : Mode(constants, make_mode<Mode_beam>) {
    // With the default sizes 500 / 45 gives 11 rows, so the gap starts at row 8 at the latest and
    // 8 lasers are made.
    const int rows = (constants.height_window - 2 * constants.edge) / constants.laser_height;
    gap = random.between(0, rows - constants.gap_laser);
    // The default countdown starts at 1300; the warning lasts until 700, which takes 1500 units of
    // time at speed 0.4.
    const double countdown = constants.distance_warning_laser + constants.distance_effective_laser;
    lasers.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        if (i < gap || i >= gap + constants.gap_laser) {
            lasers.emplace_back(countdown, constants.edge + i * constants.laser_height, assets);
        }
    }
    list(lasers);
}

void Mode_laser::update() {
    // The lasers count down in step, so the last one speaks for the wave.
    if (lasers.back().x <= 0) {
        end = true;
    }
}

} // namespace obstacles

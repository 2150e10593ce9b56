/*
 * Runs a wave of walls whose gaps drift up and down, with lasers to follow. A wall's height is
 * kept as the gap offset y alone; place_pieces derives both rectangles' heights from it for
 * drawing and collision, so it must run after y changes.
 */
#include "obstacles/wall.h"

#include "obstacles/laser.h"
#include "obstacles/speed_ramp.h"

namespace obstacles {

namespace {

// How far the gap's centre may move from the middle: it keeps twice the margin to the window's
// top and bottom.
int band_limit(const Constants& constants) {
    // A height of 600, a gap of 200 and an edge of 50, for instance, give 300 - 100 - 100 = 100.
    return constants.height_window / 2 - constants.gap_wall / 2 - 2 * constants.edge;
}

} // namespace

Wall::Wall(double x, double y, int direction, double speed_y, const Constants& constants,
           const Assets& assets)
    : image{&assets.wall_bottom.sprite, &assets.wall_top.sprite}, direction(direction),
      speed_y(speed_y), rect{gfx::Rect{0, 0, assets.wall_top.sprite.width(),
                                       assets.wall_top.sprite.height()},
                             gfx::Rect{0, 0, assets.wall_bottom.sprite.width(),
                                       assets.wall_bottom.sprite.height()}},
      mask{&assets.wall_top.mask, &assets.wall_bottom.mask} {
    this->x = x;
    this->y = y;
    rect[0].set_x(x);
    rect[1].set_x(x);
    place_pieces(constants);
}

void Wall::place_pieces(const Constants& constants) {
    const double middle = constants.height_window / 2.0;
    rect[0].set_y(middle + constants.gap_wall / 2.0 + y);
    rect[1].set_y(middle - constants.gap_wall / 2.0 + y - image[0]->height());
}

void Wall::update(Counter& counter, double, const Constants& constants, int time) {
    x -= constants.speed_wall * time;
    rect[0].set_x(x);
    rect[1].set_x(x);
    // A wall counts once its left edge passes the character; a rocket waits for its right edge.
    if (x < constants.character_x && increase_score) {
        counter.update();
        increase_score = false;
    }
    const double candidate = y + direction * speed_y * time;
    const int limit = band_limit(constants);
    if (-limit <= candidate && candidate <= limit) {
        y = candidate;
    } else {
        // The gap rests for this frame: with a limit of 100, a step of 3 from 99 is refused, and
        // the next equal step gives 96.
        direction = -direction;
    }
    place_pieces(constants);
}

void Wall::display(gfx::Canvas screen, const Constants&) const {
    gfx::draw(screen, *image[1], x, rect[0].y);
    gfx::draw(screen, *image[0], x, rect[1].y);
}

Mode_wall::Mode_wall(Constants& constants, const Assets& assets, Random& random)
    : Mode(constants, make_mode<Mode_laser>) {
    const int n = random.between(constants.nb_min_wall, constants.nb_max_wall);
    const int limit = band_limit(constants);
    walls.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = constants.width_window + i * constants.gap_btw_walls;
        // Drawn in separate statements because the evaluation order of call arguments is
        // unspecified, and a seed must replay the same wave.
        const int offset = random.between(-limit, limit);
        const int direction = random.pick({-1, 1});
        const double speed_y = random.uniform(0, constants.speed_y_max_wall);
        walls.emplace_back(x, offset, direction, speed_y, constants, assets);
    }
    list(walls);
    ramp_speed(constants.speed_wall, constants.speed_max_wall);
}

void Mode_wall::update() {
    // All walls move at one speed, so the last one out means the rest are gone too.
    const Wall& last = walls.back();
    if (last.x <= -last.image[0]->width()) {
        end = true;
    }
}

} // namespace obstacles

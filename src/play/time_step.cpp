#include "play/time_step.h"

#include "obstacles/speed_ramp.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace play {

namespace {

using obstacles::Kind;

double ramped(double speed, double cap) {
    while (speed < cap) {
        obstacles::ramp_speed(speed, cap);
    }
    return speed;
}

struct Extent {
    int narrowest;
    int lowest;
};

Extent extent_of(std::initializer_list<const gfx::Mask*> pieces) {
    Extent extent{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    for (const gfx::Mask* piece : pieces) {
        extent.narrowest = std::min(extent.narrowest, piece->width());
        extent.lowest = std::min(extent.lowest, piece->height());
    }
    return extent;
}

Extent extent_of(Kind kind, const obstacles::Assets& assets) {
    switch (kind) {
    case Kind::rocket:
        return extent_of({&assets.rocket.mask});
    case Kind::wall:
        return extent_of({&assets.wall_top.mask, &assets.wall_bottom.mask});
    case Kind::laser:
        return extent_of({&assets.laser_on.mask});
    case Kind::beam:
        return extent_of({&assets.beam[0].mask, &assets.beam[1].mask, &assets.beam[2].mask});
    }
    return {0, 0};
}

// Every kind but the wall keeps its height in the window; a wall's gap slides up and down.
double vertical_speed(Kind kind, const obstacles::Constants& constants) {
    return kind == Kind::wall ? constants.speed_y_max_wall : 0.0;
}

// Masks stand at whole pixels (floor of the position), so two extents a and b along one axis
// overlap for a run of a + b - 1 consecutive positions, a half-open stretch of that length of
// the real position. A step no longer than the stretch cannot jump over it.
double overlap_run(int a, int b) {
    return a + b - 1;
}

} // namespace

double fastest_speed(Kind kind, const obstacles::Constants& constants) {
    switch (kind) {
    case Kind::rocket:
        return ramped(constants.speed_rocket, constants.speed_max_rocket);
    case Kind::wall:
        return ramped(constants.speed_wall, constants.speed_max_wall);
    case Kind::laser:
        return constants.speed_laser;
    case Kind::beam:
        return ramped(constants.speed_beam, constants.speed_max_beam);
    }
    return 0;
}

double pass_through_limit(Kind kind, const obstacles::Constants& constants,
                          const obstacles::Assets& assets) {
    const gfx::Mask& character = assets.character_mask;
    const Extent obstacle = extent_of(kind, assets);
    // Up and down: the character rises or sinks while the obstacle may slide the other way.
    const double character_speed = std::max(constants.speed_player, constants.gravity);
    const double vertical = overlap_run(obstacle.lowest, character.height()) /
                            (character_speed + vertical_speed(kind, constants));
    // A laser does not cross the character: it lights up across the window, and the frame in
    // which it does is tested whatever the step. Only up and down can it be passed.
    if (kind == Kind::laser) {
        return vertical;
    }
    const double across =
        overlap_run(obstacle.narrowest, character.width()) / fastest_speed(kind, constants);
    return std::min(across, vertical);
}

int max_time_step(const obstacles::Constants& constants, const obstacles::Assets& assets) {
    double limit = std::numeric_limits<double>::infinity();
    for (const Kind kind : obstacles::kinds) {
        limit = std::min(limit, pass_through_limit(kind, constants, assets));
    }
    // The whole number of ms just below it. The character's own step is then at most
    // 0.4 px/ms times that, about 23 px, less than half the 50 px margins: near the ceiling, where
    // a rise that would cross it is refused, or just above the floor, a stalled frame loses no
    // more of a move than any frame may.
    return static_cast<int>(std::ceil(limit)) - 1;
}

} // namespace play

#include "play/time_step.h"

#include "gfx/load_error.h"
#include "obstacles/speed_ramp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace play {

namespace {

using obstacles::Kind;

double ramped(double speed, double cap) {
    while (speed < cap) {
        obstacles::ramp_speed(speed, cap);
    }
    return speed;
}

// The pieces an obstacle of the kind is tested by.
std::vector<const obstacles::Solid_sprite*> pieces_of(Kind kind, const obstacles::Assets& assets) {
    switch (kind) {
    case Kind::rocket:
        return {&assets.rocket};
    case Kind::wall:
        return {&assets.wall_top, &assets.wall_bottom};
    case Kind::laser:
        return {&assets.laser_on};
    case Kind::beam:
        return {&assets.beam[0], &assets.beam[1], &assets.beam[2]};
    }
    return {};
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

namespace {

// The shortest time in which an obstacle of the kind, at its fastest, can pass the character, and
// the piece whose size gives it.
struct Pass {
    double ms = std::numeric_limits<double>::infinity();
    const obstacles::Solid_sprite* piece = nullptr;
    Kind kind = Kind::rocket;
};

Pass fastest_pass(Kind kind, const obstacles::Constants& constants,
                  const obstacles::Assets& assets) {
    const gfx::Mask& character = assets.character_mask;
    // Up and down: the character rises or sinks while the obstacle may slide the other way.
    const double character_speed = std::max(constants.speed_player, constants.gravity);
    Pass fastest;
    const auto consider = [&](double ms, const obstacles::Solid_sprite* piece) {
        if (ms < fastest.ms) {
            fastest = {ms, piece, kind};
        }
    };
    for (const obstacles::Solid_sprite* piece : pieces_of(kind, assets)) {
        consider(overlap_run(piece->mask.height(), character.height()) /
                     (character_speed + vertical_speed(kind, constants)),
                 piece);
        // A laser does not cross the character: it lights up across the window, and the frame in
        // which it does is tested whatever the step. Only up and down can it be passed.
        if (kind != Kind::laser) {
            consider(overlap_run(piece->mask.width(), character.width()) /
                         fastest_speed(kind, constants),
                     piece);
        }
    }
    return fastest;
}

} // namespace

double pass_through_limit(Kind kind, const obstacles::Constants& constants,
                          const obstacles::Assets& assets) {
    return fastest_pass(kind, constants, assets).ms;
}

std::uint64_t max_time_step(const obstacles::Constants& constants,
                            const obstacles::Assets& assets) {
    Pass fastest;
    for (const Kind kind : obstacles::kinds) {
        const Pass pass = fastest_pass(kind, constants, assets);
        if (pass.ms < fastest.ms) {
            fastest = pass;
        }
    }
    // The whole number of ms just below it. The character's own step is then at most
    // 0.4 px/ms times that, about 23 px, less than half the 50 px margins: near the ceiling, where
    // a rise that would cross it is refused, or just above the floor, a stalled frame loses no
    // more of a move than any frame may.
    const double cap = std::ceil(fastest.ms) - 1;
    if (!(cap >= 1)) {
        const gfx::Mask& image = fastest.piece->mask;
        throw gfx::Load_error(
            fastest.piece->file + ": too small (" + std::to_string(image.width()) + " x " +
            std::to_string(image.height()) + " pixels): a " + obstacles::name_of(fastest.kind) +
            " this size could pass the character unseen even in steps of 1 ms");
    }
    return static_cast<std::uint64_t>(cap);
}

} // namespace play

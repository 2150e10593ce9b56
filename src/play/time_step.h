#pragma once

#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "obstacles/kind.h"

#include <cstdint>

namespace play {

// The fastest speed the ramp ever gives a kind (px/ms): its speed after the last wave that
// still raises it.
double fastest_speed(obstacles::Kind kind, const obstacles::Constants& constants);

// The longest step (ms) with which an obstacle of the kind, at its fastest, cannot pass the
// character, across or up and down, between two collision tests.
double pass_through_limit(obstacles::Kind kind, const obstacles::Constants& constants,
                          const obstacles::Assets& assets);

// The longest step a play frame may take, in whole ms, below the limit of every kind. A frame
// that took longer (the game was stopped, the window system stalled) moves the world only this
// far, so that nothing passes through the character unseen; shorter frames are not touched.
// Images so small that the cap would be under 1 ms cannot be played: throws gfx::Load_error
// naming the obstacle's image.
std::uint64_t max_time_step(const obstacles::Constants& constants, const obstacles::Assets& assets);

} // namespace play

#pragma once

#include "gfx/damage.h"
#include "gfx/mask.h"
#include "gfx/rect.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"

#include <SDL.h>

namespace obstacles {

// One collision mask and the rectangle where it stands in the window.
struct Collision_pair {
    const gfx::Mask* mask;
    gfx::Rect rect;
};

// What the play screen asks of every rocket, wall, laser and beam.
class Obstacle {
public:
    virtual ~Obstacle() = default;

    // One frame: moves left by the kind's speed times `time` (ms) and adds the obstacle's point
    // to `counter` once, when it has passed the character. Rockets steer by `player_y`.
    virtual void update(Counter& counter, double player_y, const Constants& constants,
                        int time) = 0;
    virtual void display(gfx::Canvas screen, const Constants& constants) const = 0;

    // The (mask, rectangle) pairs the collision test visits, in index order.
    virtual int pair_count() const { return 1; }
    virtual Collision_pair pair(int index) const = 0;

    double x = 0;
    double y = 0;
};

} // namespace obstacles

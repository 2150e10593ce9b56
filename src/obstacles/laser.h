#pragma once

#include "obstacles/mode.h"

#include <array>

namespace obstacles {

// A laser does not travel: its x is a countdown. It warns, harmless, until the countdown reaches
// distance_effective_laser, and fires from then on, always drawn at laser_x.
class Laser : public Obstacle {
public:
    Laser(double x, int y, const Assets& assets);

    void update(Counter& counter, double player_y, const Constants& constants, int time) override;
    void display(gfx::Canvas screen, const Constants& constants) const override;
    Collision_pair pair(int) const override { return {mask, rect}; }

    // Entry 0 the warning sprite, entry 1 the firing one.
    std::array<const gfx::Sprite*, 2> image;
    const gfx::Mask* mask;
    // Stays at the starting countdown, far right of the character, until the laser fires.
    gfx::Rect rect;
};

// Eight lasers over the rows of the play area, leaving three adjacent rows open.
class Mode_laser : public Mode {
public:
    Mode_laser(Constants& constants, const Assets& assets, Random& random);
    void update() override;

    std::vector<Laser> lasers;
    // The first of the open rows.
    int gap;
};

} // namespace obstacles

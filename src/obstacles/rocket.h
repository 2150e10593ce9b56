#pragma once

#include "obstacles/mode.h"

#include <array>

namespace obstacles {

// A rocket keeps to the character's height while it is beyond the right edge, announced by a
// warning sign in its last stretch before it enters; inside the window it flies straight.
class Rocket : public Obstacle {
public:
    Rocket(double x, double y, const Assets& assets);

    void update(Counter& counter, double player_y, const Constants& constants, int time) override;
    void display(gfx::Canvas screen, const Constants& constants) const override;
    Collision_pair pair(int) const override { return {mask, rect}; }

    // Entry 0 the warning sign, entry 1 the rocket.
    std::array<const gfx::Sprite*, 2> image;
    const gfx::Mask* mask;
    gfx::Rect rect;
    bool increase_score = true;

    // A rocket beyond the edge flies this far above the character's top.
    static constexpr double height_above_player = 15;
};

class Mode_rocket : public Mode {
public:
    Mode_rocket(Constants& constants, const Assets& assets, Random& random);
    void update() override;

    std::vector<Rocket> rockets;
};

} // namespace obstacles

#pragma once

#include "obstacles/mode.h"

#include <array>

namespace obstacles {

// A solid block at a fixed height, one of three shapes; it collides everywhere, black included.
class Beam : public Obstacle {
public:
    Beam(double x, int y, int index, const Assets& assets);

    void update(Counter& counter, double player_y, const Constants& constants, int time) override;
    void display(gfx::Canvas screen, const Constants& constants) const override;
    Collision_pair pair(int) const override { return {mask, rect}; }

    const gfx::Sprite& sprite() const { return *image[index]; }
    // Moves the beam to its height, chosen once its sprite's height is known.
    void place_at(int top);

    std::array<const gfx::Sprite*, 3> image;
    int index;
    const gfx::Mask* mask;
    gfx::Rect rect;
    bool increase_score = true;
};

// A long train of beams at random heights, 375 px apart.
class Mode_beam : public Mode {
public:
    Mode_beam(Constants& constants, const Assets& assets, Random& random);
    void update() override;

    std::vector<Beam> beams;
};

} // namespace obstacles

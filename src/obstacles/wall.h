#pragma once

#include "obstacles/mode.h"

#include <array>

namespace obstacles {

// A wall is two pieces with a gap between them. The gap slides up or down at its own speed and
// turns back rather than leave the band of ±100 px around the middle of the window.
class Wall : public Obstacle {
public:
    // `y` is the gap offset: how far the gap's centre lies below the middle of the window.
    Wall(double x, double y, int direction, double speed_y, const Constants& constants,
         const Assets& assets);

    void update(Counter& counter, double player_y, const Constants& constants, int time) override;
    void display(gfx::Canvas screen, const Constants& constants) const override;
    int pair_count() const override { return 2; }
    Collision_pair pair(int index) const override { return {mask[index], rect[index]}; }

    // Entry 0 the piece above the gap, entry 1 the piece below it.
    std::array<const gfx::Sprite*, 2> image;
    int direction;
    double speed_y;
    // Entry 0 the piece below the gap (upRect), entry 1 the piece above it (downRect); each mask
    // is the shape of the sprite drawn at its rectangle.
    std::array<gfx::Rect, 2> rect;
    std::array<const gfx::Mask*, 2> mask;
    bool increase_score = true;

private:
    void place_pieces(const Constants& constants);
};

class Mode_wall : public Mode {
public:
    Mode_wall(Constants& constants, const Assets& assets, Random& random);
    void update() override;

    std::vector<Wall> walls;
};

} // namespace obstacles

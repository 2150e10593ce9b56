#pragma once

#include "gfx/mask.h"
#include "gfx/rect.h"
#include "gfx/sprite.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"

#include <array>

namespace play {

using obstacles::Constants;

// The player's figure: rises while asked to, sinks otherwise, walks at the floor line.
class Character {
public:
    enum Pose { plain = 0, flying = 1, dead_pose = 2, walk1 = 3, walk2 = 4 };

    Character(double x, double y, const obstacles::Assets& assets);

    // One frame of movement over `time` ms.
    void update(const Constants& constants, int time);
    // Chooses this frame's sprite, advancing the walk cycle, and draws it.
    void display(gfx::Canvas screen, const Constants& constants, int time);
    // Draws the sprite chosen last, as a paused game shows it.
    void draw(gfx::Canvas screen, const Constants& constants) const;

    // The lowest top y: the plain pose then stands on the bottom margin.
    double floor_line(const Constants& constants) const;
    // A full sinking step of `time` ms would reach or pass the floor line.
    bool at_floor_line(const Constants& constants, int time) const;

    std::array<const gfx::Sprite*, 5> image;
    // Stands for the character in every collision, whatever pose is shown.
    const gfx::Mask* mask;
    gfx::Rect rect;
    double y;
    int up = 0;
    int sprite = plain;
    int state = 0;
    bool dead = false;
};

} // namespace play

#include "play/character.h"

namespace play {

Character::Character(double x, double y, const obstacles::Assets& assets)
    : image{&assets.character[0], &assets.character[1], &assets.character[2], &assets.character[3],
            &assets.character[4]},
      mask(&assets.character_mask),
      rect(gfx::Rect::at(x, y, assets.character[0].width(), assets.character[0].height())), y(y) {}

double Character::floor_line(const Constants& constants) const {
    return constants.height_window - image[plain]->height() - constants.edge;
}

bool Character::at_floor_line(const Constants& constants, int time) const {
    return y + constants.gravity * time >= floor_line(constants);
}

void Character::update(const Constants& constants, int time) {
    // A rise that would cross the ceiling is not shortened: the character sinks instead and keeps
    // its request for the next frame.
    const double rise = constants.speed_player * up * time;
    if (up != 0 && y - rise >= constants.edge) {
        y -= rise;
        up = 0;
    } else if (y + constants.gravity * time <= floor_line(constants)) {
        y += constants.gravity * time;
    }
    rect.set_y(y);
}

void Character::display(gfx::Canvas screen, const Constants& constants, int time) {
    if (dead) {
        sprite = dead_pose;
    } else if (up != 0) {
        sprite = flying;
    } else if (at_floor_line(constants, time)) {
        // The walk cycle counts frames: each walking sprite stays for speed_walker + 1 of them.
        if (sprite == walk2 && state == 0) {
            sprite = walk1;
            state = 1;
        } else if (state == 0) {
            sprite = walk2;
            state = 1;
        } else if (state == constants.speed_walker) {
            state = 0;
        } else {
            ++state;
        }
    } else {
        sprite = plain;
    }
    draw(screen, constants);
}

void Character::draw(gfx::Canvas screen, const Constants& constants) const {
    gfx::draw(screen, *image[sprite], constants.character_x, y);
}

} // namespace play

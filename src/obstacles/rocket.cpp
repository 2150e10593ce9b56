/*
 * Flies a wave of rockets across the window, with walls to follow. The wave's constructor spawns
 * and lists the rockets; a rocket's update moves it together with its collision rectangle, and the
 * wave's update watches the last rocket for the end.
 */
#include "obstacles/rocket.h"

#include "obstacles/speed_ramp.h"
#include "obstacles/wall.h"

namespace obstacles {

Rocket::Rocket(double x, double y, const Assets& assets)
    : image{&assets.rocket_warning, &assets.rocket.sprite}, mask(&assets.rocket.mask),
      rect(gfx::Rect::at(x, y, assets.rocket.sprite.width(), assets.rocket.sprite.height())) {
    this->x = x;
    this->y = y;
}

void Rocket::update(Counter& counter, double player_y, const Constants& constants, int time) {
    x -= constants.speed_rocket * time;
    rect.set_x(x);
    // Tested after the move, so the frame that brings a rocket to the edge already leaves its
    // height alone.
    if (x > constants.width_window) {
        y = player_y - height_above_player;
        rect.set_y(y);
    }
    if (x + image[1]->width() < constants.character_x && increase_score) {
        counter.update();
        increase_score = false;
    }
}

void Rocket::display(gfx::Canvas screen, const Constants& constants) const {
    gfx::draw(screen, *image[1], x, y);
    if (constants.width_window < x &&
        x <= constants.width_window + constants.distance_warning_rocket) {
        gfx::draw(screen, *image[0], constants.width_window - image[0]->width(), y);
    }
}

Mode_rocket::Mode_rocket(Constants& constants, const Assets& assets, Random& random)
    : Mode(constants, make_mode<Mode_wall>) {
    const int n = random.between(constants.nb_min_rocket, constants.nb_max_rocket);
    rockets.reserve(n);
    for (int i = 0; i < n; ++i) {
        rockets.emplace_back(constants.width_window + i * constants.distance_warning_rocket,
                             constants.height_window / 2.0, assets);
    }
    // The list holds addresses into the vector, so it comes after the last emplace_back, which
    // could move the rockets.
    list(rockets);
    ramp_speed(constants.speed_rocket, constants.speed_max_rocket);
}

void Mode_rocket::update() {
    // back() needs a rocket, so nb_min_rocket must be at least 1.
    const Rocket& last = rockets.back();
    if (last.x <= -last.image[1]->width()) {
        end = true;
    }
}

} // namespace obstacles

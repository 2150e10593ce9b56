#pragma once

#include "gfx/background.h"

namespace obstacles {

// The tuning record: every size, count, distance and speed of the game. Only the mode
// constructors change it, raising the three current speeds one step per wave (speed_ramp.h).
struct Constants {
    int width_pavement = 100;
    int height_pavement = 50;
    int width_window = 1000;
    int height_window = 600;
    int edge = 50;
    int counter_x = width_window / 2;
    int counter_y = 70;
    double v = 0.4;
    int nb_min_beam = 15;
    int nb_max_beam = 30;
    double speed_beam = v;
    double speed_max_beam = 2 * v;
    int gap_btw_beams = 375;
    int nb_min_rocket = 11;
    int nb_max_rocket = 22;
    double speed_rocket = 2 * v;
    double speed_max_rocket = 4 * v;
    int distance_warning_rocket = 430;
    int nb_min_wall = 5;
    int nb_max_wall = 20;
    int gap_wall = 200;
    double speed_y_max_wall = v / 2;
    double speed_wall = v;
    double speed_max_wall = 2 * v;
    double gap_btw_walls = height_window / 2.0;
    int laser_x = 45;
    int laser_height = 45;
    double speed_laser = v;
    int distance_effective_laser = 700;
    int distance_warning_laser = 600;
    int gap_laser = 3;
    int character_x = 250;
    int speed_walker = 25;
    double gravity = v;
    double speed_player = v;
};

inline gfx::Tiling tiling(const Constants& constants) {
    return {constants.width_window, constants.height_window, constants.width_pavement,
            constants.height_pavement};
}

} // namespace obstacles

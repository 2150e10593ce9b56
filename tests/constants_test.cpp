/*
 * Pins the default values of the game's tuning record, and the number types of some of its fields,
 * so that a change to either has to be made here as well.
 */
#include "obstacles/constants.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(Constants, FreshRecordHoldsTheTuningValues) {
    const obstacles::Constants c;
    EXPECT_EQ(c.width_pavement, 100);
    EXPECT_EQ(c.height_pavement, 50);
    EXPECT_EQ(c.width_window, 1000);
    EXPECT_EQ(c.height_window, 600);
    EXPECT_EQ(c.edge, 50);
    EXPECT_EQ(c.counter_x, 500);
    EXPECT_EQ(c.counter_y, 70);
    // Exact comparison of reals works here because nothing is computed: the same literal gives the
    // same double on both sides.
    EXPECT_EQ(c.v, 0.4);
    EXPECT_EQ(c.nb_min_beam, 15);
    EXPECT_EQ(c.nb_max_beam, 30);
    EXPECT_EQ(c.speed_beam, 0.4);
    EXPECT_EQ(c.speed_max_beam, 0.8);
    EXPECT_EQ(c.gap_btw_beams, 375);
    EXPECT_EQ(c.nb_min_rocket, 11);
    EXPECT_EQ(c.nb_max_rocket, 22);
    EXPECT_EQ(c.speed_rocket, 0.8);
    EXPECT_EQ(c.speed_max_rocket, 1.6);
    EXPECT_EQ(c.distance_warning_rocket, 430);
    EXPECT_EQ(c.nb_min_wall, 5);
    EXPECT_EQ(c.nb_max_wall, 20);
    EXPECT_EQ(c.gap_wall, 200);
    EXPECT_EQ(c.speed_y_max_wall, 0.2);
    EXPECT_EQ(c.speed_wall, 0.4);
    EXPECT_EQ(c.speed_max_wall, 0.8);
    EXPECT_EQ(c.gap_btw_walls, 300.0);
    EXPECT_EQ(c.laser_x, 45);
    EXPECT_EQ(c.laser_height, 45);
    EXPECT_EQ(c.speed_laser, 0.4);
    EXPECT_EQ(c.distance_effective_laser, 700);
    EXPECT_EQ(c.distance_warning_laser, 600);
    EXPECT_EQ(c.gap_laser, 3);
    // The character tests repeat this 250 as a literal, so moving the character means editing them
    // too.
    EXPECT_EQ(c.character_x, 250);
    EXPECT_EQ(c.speed_walker, 25);
    EXPECT_EQ(c.gravity, 0.4);
    EXPECT_EQ(c.speed_player, 0.4);
}

TEST(Constants, WholeNumbersAndRealsKeepTheirKinds) {
    const obstacles::Constants c;
    // Equality cannot tell 300 from 300.0, hence the check on types. decltype of a member gives
    // its declared type, so the const on `c` does not matter, and a mismatch stops the build.
    static_assert(std::is_same_v<decltype(c.counter_x), int>);
    static_assert(std::is_same_v<decltype(c.gap_btw_walls), double>);
    static_assert(std::is_same_v<decltype(c.speed_walker), int>);
    static_assert(std::is_same_v<decltype(c.speed_y_max_wall), double>);
    SUCCEED();
}

} // namespace

#include "gfx/load_error.h"
#include "harness.h"
#include "obstacles/beam.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"
#include "play/character.h"
#include "play/time_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using obstacles::Constants;
using obstacles::Kind;

bool boxes_overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The tuning record of the fastest waves.
Constants fastest() {
    Constants c;
    c.speed_rocket = play::fastest_speed(Kind::rocket, c);
    c.speed_wall = play::fastest_speed(Kind::wall, c);
    c.speed_beam = play::fastest_speed(Kind::beam, c);
    return c;
}

// Where the character's mask stands with its top at `y`.
gfx::Rect character_at(double y) {
    const gfx::Mask& mask = harness::assets().character_mask;
    return gfx::Rect::at(Constants{}.character_x, y, mask.width(), mask.height());
}

// One obstacle of a kind, started at `x` (right of the character) and moved by its own update,
// with the rectangles it is tested by.
struct Moving {
    std::function<void(int step)> update;
    std::function<std::vector<gfx::Rect>()> rects;
};

using Make = std::function<Moving(double x, const Constants& c)>;

// Whether the obstacle, started from every phase of one step, overlaps the character's box at
// some step before it has passed it.
bool seen_from_every_phase(const Make& make, double speed, int step, double character_y) {
    const Constants c = fastest();
    const gfx::Rect character = character_at(character_y);
    // Phases an eighth of a pixel apart, finer than any gap a step could slip through.
    const int phases = static_cast<int>(std::ceil(speed * step * 8));
    for (int phase = 0; phase < phases; ++phase) {
        const Moving moving = make(400 + phase / 8.0, c);
        bool seen = false;
        bool passed = false;
        while (!seen && !passed) {
            moving.update(step);
            passed = true;
            for (const gfx::Rect& rect : moving.rects()) {
                seen = seen || boxes_overlap(rect, character);
                passed = passed && rect.x + rect.w <= character.x;
            }
        }
        if (!seen)
            return false;
    }
    return true;
}

struct Across_case {
    std::string name;
    Kind kind;
    Make make;
};

// Rockets, walls and beams cross the character at the ramp's fastest speed. With steps of the
// cap none gets past it unseen, from any phase; a step of the next whole ms above a kind's limit
// lets it through, so the limits are the real ones.
TEST(Time_step, at_the_cap_nothing_crosses_the_character_between_two_tests) {
    const obstacles::Assets& assets = harness::assets();
    const int cap = play::max_time_step(Constants{}, assets);
    const double y = 300;
    obstacles::Counter counter;
    std::vector<Across_case> cases = {
        {"rocket", Kind::rocket, [&](double x, const Constants& c) {
             auto rocket = std::make_shared<obstacles::Rocket>(x, y, assets);
             return Moving{
                 [rocket, c, &counter, y](int step) { rocket->update(counter, y, c, step); },
                 [rocket] { return std::vector{rocket->rect}; }};
         }}};
    // The wall's upper piece reaches from above the window down to the gap at 200.
    cases.push_back({"wall", Kind::wall, [&](double x, const Constants& c) {
                         auto wall = std::make_shared<obstacles::Wall>(x, 0, 1, 0.0, c, assets);
                         return Moving{
                             [wall, c, &counter](int step) { wall->update(counter, 0, c, step); },
                             [wall] {
                                 return std::vector{wall->rect[0], wall->rect[1]};
                             }};
                     }});
    for (int index = 0; index < 3; ++index) {
        cases.push_back(
            {"beam " + std::to_string(index), Kind::beam, [&, index](double x, const Constants& c) {
                 auto beam = std::make_shared<obstacles::Beam>(x, 0, index, assets);
                 beam->place_at(static_cast<int>(y) - 10);
                 return Moving{[beam, c, &counter](int step) { beam->update(counter, 0, c, step); },
                               [beam] { return std::vector{beam->rect}; }};
             }});
    }
    const double wall_y = 150;
    bool some_kind_binds = false;
    for (const Across_case& c : cases) {
        SCOPED_TRACE(c.name);
        const double speed = play::fastest_speed(c.kind, Constants{});
        const double limit = play::pass_through_limit(c.kind, Constants{}, assets);
        const double character_y = c.kind == Kind::wall ? wall_y : y;
        EXPECT_LT(cap, limit);
        EXPECT_TRUE(seen_from_every_phase(c.make, speed, cap, character_y));
        const int above = static_cast<int>(std::floor(limit)) + 1;
        const bool crossed_unseen = !seen_from_every_phase(c.make, speed, above, character_y);
        if (c.kind != Kind::beam || c.name == "beam 0") {
            EXPECT_TRUE(crossed_unseen) << "a step of " << above << " ms";
        }
        some_kind_binds = some_kind_binds || above == cap + 1;
    }
    EXPECT_TRUE(some_kind_binds) << "the cap is not the largest it may be";
}

// Up and down the character moves itself, 0.4 px/ms: rising through the shortest obstacle of a
// kind in steps of the cap it still overlaps it in some step, from any phase.
TEST(Time_step, at_the_cap_the_character_cannot_rise_past_an_obstacle_unseen) {
    const obstacles::Assets& assets = harness::assets();
    const int cap = play::max_time_step(Constants{}, assets);
    struct Case {
        const char* name;
        Kind kind;
        int height;
    };
    const Case cases[] = {{"rocket", Kind::rocket, assets.rocket.mask.height()},
                          {"laser", Kind::laser, assets.laser_on.mask.height()},
                          {"beam", Kind::beam, assets.beam[1].mask.height()}};
    const Constants c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_LT(cap, play::pass_through_limit(k.kind, c, assets));
        const gfx::Rect obstacle{c.character_x, 250, 10, k.height};
        for (int phase = 0; phase < 64; ++phase) {
            play::Character character(
                c.character_x, obstacle.y + obstacle.h + c.speed_player * cap * phase / 64, assets);
            bool seen = false;
            while (!seen && character.y > obstacle.y - character.rect.h - 1 &&
                   character.y > c.edge + c.speed_player * cap) {
                character.up = 1;
                character.update(c, cap);
                seen = boxes_overlap(character.rect, obstacle);
            }
            EXPECT_TRUE(seen) << "phase " << phase;
        }
    }
}

TEST(Time_step, the_ramp_ends_just_above_its_caps_and_the_cap_is_a_real_frame) {
    const Constants c;
    EXPECT_NEAR(play::fastest_speed(Kind::rocket, c), 1.76, 1e-9);
    EXPECT_NEAR(play::fastest_speed(Kind::wall, c), 0.88, 1e-9);
    EXPECT_NEAR(play::fastest_speed(Kind::beam, c), 0.88, 1e-9);
    EXPECT_EQ(play::fastest_speed(Kind::laser, c), 0.4);
    // Far above a frame at any normal rate (a few ms), so such frames are never touched.
    EXPECT_GE(play::max_time_step(c, harness::assets()), 40);
}

struct Odd_assets_case {
    const char* name;
    // The images replaced by one-colour images of the given size.
    std::vector<std::pair<std::string, std::pair<int, int>>> images;
    // The file the refusal names; empty when the assets are taken.
    std::string refused_for;
};

// A rocket and a character each a pixel wide pass each other faster than 1 ms at the rocket's
// fastest: no step short enough could be tested, so such assets are refused when they are loaded,
// naming the image.
TEST(Time_step, assets_that_would_cap_the_step_under_one_ms_are_refused_naming_the_image) {
    namespace fs = std::filesystem;
    const Odd_assets_case cases[] = {
        {"rocket and character a pixel wide", {{"rocket", {1, 1}}, {"walk1", {1, 1}}}, "rocket"},
        {"rocket alone a pixel wide", {{"rocket", {1, 1}}}, ""},
        {"character a pixel, rocket two pixels wide", {{"rocket", {2, 2}}, {"walk1", {1, 1}}}, ""},
        {"every image a pixel",
         {{"rocket", {1, 1}},
          {"walk1", {1, 1}},
          {"top", {1, 1}},
          {"bottom", {1, 1}},
          {"laser_on", {1, 1}},
          {"beam1", {1, 1}}},
         "rocket"},
    };
    for (const Odd_assets_case& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::Scratch_dir dir;
        fs::copy(UPDRAFT_GAME_DIR, dir.path(), fs::copy_options::recursive);
        for (const auto& [image, size] : c.images)
            harness::write_file(dir.path() + "/assets/" + image + ".bmp",
                                harness::bmp_bytes(size.first, size.second));
        const auto load = [&] {
            const obstacles::Assets assets = obstacles::load_assets(
                *harness::screen()->format, obstacles::Drawing::plain, dir.path());
            return play::max_time_step(Constants{}, assets);
        };
        if (c.refused_for.empty()) {
            EXPECT_GE(load(), 1u);
            continue;
        }
        try {
            load();
            ADD_FAILURE() << "taken";
        } catch (const gfx::Load_error& error) {
            const std::string file = dir.path() + "/assets/" + c.refused_for + ".bmp: ";
            EXPECT_EQ(std::string(error.what()).rfind(file, 0), 0u) << error.what();
            EXPECT_NE(std::string(error.what()).find("1 ms"), std::string::npos) << error.what();
        }
    }
    // Images of no size at all would give a cap below zero, which must not turn the cap off.
    EXPECT_THROW(play::max_time_step(Constants{}, obstacles::Assets{}), gfx::Load_error);
}

} // namespace

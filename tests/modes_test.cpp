/*
 * Checks the four obstacle kinds, rockets, walls, lasers and beams, by running real waves against
 * the shared assets and an off-window copy of nothing but their own state. A mode builds its wave
 * from a Constants record and a seeded Random, and its obstacles are then moved by update, which
 * takes the counter, the character's height, the constants and the length of the step. Drawing is
 * checked through the harness screen, which each drawing check fills with one colour before it
 * draws. The last two groups run the same scoring and end-of-wave checks over a table of kinds.
 */
#include "harness.h"
#include "obstacles/beam.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace obstacles;

// Handed out by reference, so addresses inside it can be compared, as the beam check does with its
// masks.
const Assets& assets() {
    return harness::assets();
}

// ---- The wave cycle and the speed ramp ----

TEST(Mode_cycle, SpeedsRampPerKindOverSevenWavesEachAndStartAgainInANewRecord) {
    // Each value is 0.16 above the one before until the seventh, which repeats the sixth because
    // the ramp has stopped. The odd last digits matter: the speeds are compared with EXPECT_EQ, so
    // these are the exact doubles that the ramp arrives at, not rounded ones.
    const double fast_steps[] = {
        0.9600000000000001, 1.12, 1.28, 1.44, 1.5999999999999999, 1.7599999999999998,
        1.7599999999999998};
    // Half of the fast step in each wave, for example 0.48 against 0.96. Walls and beams share
    // this table.
    const double slow_steps[] = {
        0.48000000000000004, 0.56, 0.64, 0.72, 0.7999999999999999, 0.8799999999999999,
        0.8799999999999999};
    // The second round gets a new Constants, so its speeds must begin at the first step again.
    // Were the ramp kept anywhere outside the record, the second game would start at the capped
    // speed.
    for (int game = 0; game < 2; ++game) {
        Constants constants;
        Random random(42 + game);
        std::unique_ptr<Mode> mode = make_mode<Mode_rocket>(constants, assets(), random);
        for (int wave = 0; wave < 7; ++wave) {
            SCOPED_TRACE("game " + std::to_string(game) + ", wave " + std::to_string(wave));
            ASSERT_NE(dynamic_cast<Mode_rocket*>(mode.get()), nullptr);
            EXPECT_EQ(constants.speed_rocket, fast_steps[wave]);
            // The next mode is built in full before the assignment destroys the old one, so
            // next_constants is still valid while it is read. It refers to the record declared
            // above, which is why the checks can read the new speeds from constants.
            mode = mode->next_mode(mode->next_constants, assets(), random);
            ASSERT_NE(dynamic_cast<Mode_wall*>(mode.get()), nullptr);
            EXPECT_EQ(constants.speed_wall, slow_steps[wave]);
            mode = mode->next_mode(mode->next_constants, assets(), random);
            ASSERT_NE(dynamic_cast<Mode_laser*>(mode.get()), nullptr);
            // Lasers have no ramp, so their countdown runs equally fast in all seven waves.
            EXPECT_EQ(constants.speed_laser, 0.4);
            mode = mode->next_mode(mode->next_constants, assets(), random);
            ASSERT_NE(dynamic_cast<Mode_beam*>(mode.get()), nullptr);
            EXPECT_EQ(constants.speed_beam, slow_steps[wave]);
            EXPECT_EQ(&mode->next_constants, &constants) << "the same record is handed on";
            mode = mode->next_mode(mode->next_constants, assets(), random);
        }
    }
}

TEST(Mode_cycle, ObstaclesMoveAtTheirKindsCurrentSpeed) {
    Constants constants;
    Random random(1);
    Counter counter;
    std::unique_ptr<Mode> mode = make_mode<Mode_rocket>(constants, assets(), random);
    for (int wave = 0; wave < 4; ++wave) {
        // The mode is replaced at the end of each round, which destroys this obstacle, so the
        // reference is taken afresh in each one.
        Obstacle& first = *mode->obstacles.front();
        const double before = first.x;
        first.update(counter, 300, constants, 10);
        // Waves come in the order rocket, wall, laser, beam. For a laser, x is its countdown and
        // not a place on the window, yet it falls by speed times step like the others: 0.4 * 10
        // takes it from 1300 to 1296.
        const double speed = wave == 0   ? constants.speed_rocket
                             : wave == 1 ? constants.speed_wall
                             : wave == 2 ? constants.speed_laser
                                         : constants.speed_beam;
        EXPECT_EQ(first.x, before - speed * 10) << "wave " << wave;
        mode = mode->next_mode(mode->next_constants, assets(), random);
    }
}

// Every obstacle that can kill collides exactly where it is drawn: its mask at its rectangle is
// the silhouette its display leaves on an empty window.
void expect_masks_match_drawing(const Obstacle& obstacle, const Constants& constants) {
    SDL_Surface* screen = harness::screen();
    // The background has to be a colour that the sprites do not show, since a pixel that is still
    // magenta afterwards counts as not drawn.
    const Uint32 magenta = SDL_MapRGB(screen->format, 255, 0, 255);
    SDL_FillRect(screen, nullptr, magenta);
    obstacle.display(screen, constants);
    int solid_seen = 0;
    // An obstacle may consist of several pieces, each with its own mask and rectangle, so every
    // pair is compared with the one drawing.
    for (int i = 0; i < obstacle.pair_count(); ++i) {
        const Collision_pair pair = obstacle.pair(i);
        for (int y = 0; y < pair.mask->height(); ++y) {
            for (int x = 0; x < pair.mask->width(); ++x) {
                const int wx = pair.rect.x + x;
                const int wy = pair.rect.y + y;
                // Mask pixels outside the 1000 by 600 window have no screen pixel to compare with.
                // A wall's upper piece, for one, starts above the window.
                if (wx < 0 || wy < 0 || wx >= 1000 || wy >= 600) {
                    continue;
                }
                const SDL_Color shown = harness::colour_at(screen, wx, wy);
                const bool drawn = !(shown.r == 255 && shown.g == 0 && shown.b == 255);
                // Compared in both directions: a drawn pixel that does not collide fails, and so
                // does a colliding pixel that was not drawn. A failure here leaves only this
                // helper, and the calling test goes on to its next obstacle.
                ASSERT_EQ(drawn, pair.mask->test(x, y))
                    << "pair " << i << " pixel " << x << ", " << y;
                solid_seen += drawn;
            }
        }
    }
    // Without this, an obstacle wholly off the window or with an empty mask would pass although
    // nothing was compared.
    EXPECT_GT(solid_seen, 0);
}

TEST(Collision_shapes, EachMaskIsTheSilhouetteDrawnAtItsRectangle) {
    Constants constants;
    Counter counter;
    const Rocket rocket(400, 200, assets());
    expect_masks_match_drawing(rocket, constants);
    // The offset of -37 moves the gap off its middle position, so the lower piece starts at 400 -
    // 37 = 363 and the upper one ends at 200 - 37 = 163.
    const Wall wall(300, -37, 1, 0.1, constants, assets());
    expect_masks_match_drawing(wall, constants);
    for (int index = 0; index < 3; ++index) {
        Beam beam(500, 0, index, assets());
        beam.place_at(120);
        expect_masks_match_drawing(beam, constants);
    }
    Laser laser(1300, 230, assets());
    // At a speed of 0.4 a step of 1500 takes 600 off the countdown, from 1300 to the 700 at which
    // a laser fires.
    laser.update(counter, 0, constants, 1500); // firing
    expect_masks_match_drawing(laser, constants);
}

// ---- Rockets ----

class Rocket_test : public testing::Test {
protected:
    Constants constants;
    // A fixed seed gives the same wave on every run.
    Random random{7};
    Counter counter;
};

TEST_F(Rocket_test, WaveOfElevenToTwentyTwoRockets430Apart) {
    std::set<std::size_t> sizes;
    // The wave's size is random, so many seeds are needed before both the smallest and the largest
    // turn up. The set is ordered, so its first and last elements are the extremes.
    for (int seed = 0; seed < 200; ++seed) {
        Random r(seed);
        Constants k;
        const Mode_rocket mode(k, assets(), r);
        sizes.insert(mode.rockets.size());
        for (std::size_t i = 0; i < mode.rockets.size(); ++i) {
            ASSERT_EQ(mode.rockets[i].x, 1000.0 + 430.0 * i);
            ASSERT_EQ(mode.rockets[i].y, 300.0);
            // The obstacles list points into the rockets vector in the same order. The vector must
            // therefore not reallocate once the list is filled, or the pointers would dangle.
            ASSERT_EQ(mode.obstacles[i], &mode.rockets[i]);
        }
    }
    EXPECT_EQ(*sizes.begin(), 11U);
    EXPECT_EQ(*sizes.rbegin(), 22U);
}

TEST_F(Rocket_test, TheFirstRocketNeverFollowsNorWarns) {
    Mode_rocket mode(constants, assets(), random);
    Rocket& first = mode.rockets[0];
    // A rocket follows only while x is greater than 1000, and a step of 0 leaves this one exactly
    // on the bound. Had it followed, y would be 100 - 15 = 85.
    first.update(counter, 100, constants, 0); // still at exactly 1000
    EXPECT_EQ(first.y, 300.0);
    EXPECT_EQ(first.rect.y, 300);
    first.update(counter, 100, constants, 10);
    EXPECT_EQ(first.y, 300.0);
}

// Whether the warning sign shows at the window's right edge, at height y.
bool warning_shown(const Rocket& rocket, const Constants& constants, int y) {
    SDL_Surface* screen = harness::screen();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
    rocket.display(screen, constants);
    // The expected shape comes from the warning sprite itself, so the check does not depend on the
    // picture's size or outline.
    const gfx::Mask shape = gfx::Mask::from_sprite(harness::session().plain_assets.rocket_warning);
    const int left = 1000 - shape.width();
    for (int dy = 0; dy < shape.height(); ++dy) {
        for (int dx = 0; dx < shape.width(); ++dx) {
            const SDL_Color c = harness::colour_at(screen, left + dx, y + dy);
            const bool drawn = !(c.r == 255 && c.g == 0 && c.b == 255);
            // Every pixel of the sign's box must agree, so a sign at another height, a partial one
            // or other pixels in its transparent parts also give false.
            if (drawn != shape.test(dx, dy)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(Rocket_test, WarningShowsFromTheFirstFrameWhileTheRocketIsWithin430OfTheEdge) {
    Mode_rocket mode(constants, assets(), random);
    EXPECT_FALSE(warning_shown(mode.rockets[0], constants, 300)) << "rocket 0 stands at 1000";
    // 1430 is exactly 430 beyond the edge, so the far bound is included while the near one, 1000,
    // is not.
    EXPECT_TRUE(warning_shown(mode.rockets[1], constants, 300)) << "rocket 1 stands at 1430";
    EXPECT_FALSE(warning_shown(mode.rockets[2], constants, 300)) << "rocket 2 stands at 1860";
    Rocket& second = mode.rockets[1];
    // Moves the rocket to 1430 - 9.6 = 1420.4, still within range, and sets its height to 200 - 15
    // = 185, so the sign has to move with it.
    second.update(counter, 200, constants, 10);
    EXPECT_TRUE(warning_shown(second, constants, 185)) << "at the character's height - 15";
}

TEST_F(Rocket_test, FollowsBeyondTheEdgeAndKeepsTheLastHeightOnceInside) {
    Rocket rocket(1010, 300, assets());
    rocket.update(counter, 200, constants, 5); // 1010 - 4.8 > 1000: follows
    EXPECT_EQ(rocket.y, 185.0);
    EXPECT_EQ(rocket.rect.y, 185);
    // From 1005.2 the step of 9.6 leads to 995.6. The position is moved before the bound is looked
    // at, so the new height of 400 - 15 = 385 is not taken over.
    rocket.update(counter, 400, constants, 10); // crosses 1000 in this frame
    EXPECT_LE(rocket.x, 1000);
    EXPECT_EQ(rocket.y, 185.0) << "the crossing frame keeps the height of the frame before";
    rocket.update(counter, 50, constants, 10);
    EXPECT_EQ(rocket.y, 185.0);
    EXPECT_FALSE(warning_shown(rocket, constants, 185));
}

// ---- Walls ----

TEST(Wall_test, WaveLayoutAndRandomRanges) {
    std::set<std::size_t> sizes;
    std::set<int> directions;
    // Start values far outside the possible offsets, so the first wall replaces both.
    double min_offset = 1e9;
    double max_offset = -1e9;
    for (int seed = 0; seed < 200; ++seed) {
        Random r(seed);
        Constants k;
        const Mode_wall mode(k, assets(), r);
        sizes.insert(mode.walls.size());
        for (std::size_t i = 0; i < mode.walls.size(); ++i) {
            const Wall& wall = mode.walls[i];
            ASSERT_EQ(wall.x, 1000.0 + 300.0 * i);
            ASSERT_EQ(wall.y, static_cast<int>(wall.y)) << "offsets are whole numbers";
            ASSERT_GE(wall.speed_y, 0.0);
            // The small allowance lets a speed computed as 0.2 land a rounding error above it.
            ASSERT_LT(wall.speed_y, 0.2 + 1e-12);
            directions.insert(wall.direction);
            min_offset = std::min(min_offset, wall.y);
            max_offset = std::max(max_offset, wall.y);
            // The gap is 200 high, from 200 to 400 at offset 0 and from 300 to 500 at offset 100.
            // A rectangle is placed by its top edge, so the upper piece starts one image height
            // above the gap's upper edge.
            ASSERT_EQ(wall.rect[0].y, 400 + static_cast<int>(wall.y)) << "below the gap";
            ASSERT_EQ(wall.rect[1].y, 200 + static_cast<int>(wall.y) - wall.image[0]->height());
        }
    }
    EXPECT_EQ(*sizes.begin(), 5U);
    EXPECT_EQ(*sizes.rbegin(), 20U);
    EXPECT_EQ(directions, (std::set<int>{-1, 1}));
    EXPECT_GE(min_offset, -100);
    EXPECT_LE(max_offset, 100);
    // The bounds above would also hold if all offsets lay near 0. These two show that the draws
    // spread over nearly the whole range.
    EXPECT_LT(min_offset, -90);
    EXPECT_GT(max_offset, 90);
}

TEST(Wall_test, AtTheLimitTheGapTurnsWithoutMoving) {
    Constants constants;
    Counter counter;
    Wall wall(1000, 100, 1, 0.1, constants, assets());
    // The step would lead to 100 + 0.1 * 10 = 101, outside the band, so this frame only reverses
    // the direction. The next one moves the gap down by 1, to 99.
    wall.update(counter, 0, constants, 10);
    EXPECT_EQ(wall.y, 100.0);
    EXPECT_EQ(wall.direction, -1);
    wall.update(counter, 0, constants, 10);
    EXPECT_EQ(wall.y, 99.0);
}

TEST(Wall_test, TheGapBouncesInsideTheBandAndIsNeverClipped) {
    Constants constants;
    Counter counter;
    Random random(3);
    // The wall starts so far to the right that 5000 frames do not bring it near the window: at
    // 0.48 and the longest step of 40 it travels at most 96000. One frame moves the gap by at most
    // 0.2 * 40 = 8.
    Wall wall(1e6, -99.5, -1, 0.2, constants, assets());
    int turns = 0;
    for (int frame = 0; frame < 5000; ++frame) {
        const int direction = wall.direction;
        const double before = wall.y;
        wall.update(counter, 0, constants, random.between(0, 40));
        ASSERT_GE(wall.y, -100.0);
        ASSERT_LE(wall.y, 100.0);
        if (wall.direction != direction) {
            ++turns;
            ASSERT_EQ(wall.y, before) << "a turning frame does not move the gap";
        }
    }
    // Guards against a gap that stays in the band only because it hardly moves.
    EXPECT_GT(turns, 10);
    Wall stuck(1e6, 0, 1, 0.2, constants, assets());
    // The gap would move 0.2 * 600 = 120, which leaves the band from 0 in both directions. It
    // therefore stays where it is and reverses on each such frame.
    stuck.update(counter, 0, constants, 600); // a step too long for either way
    EXPECT_EQ(stuck.y, 0.0);
    EXPECT_EQ(stuck.direction, -1);
    stuck.update(counter, 0, constants, 600);
    EXPECT_EQ(stuck.direction, 1);
}

// ---- Lasers ----

TEST(Laser_test, EightLasersLeavingThreeAdjacentRowsOpenForEveryGap) {
    std::set<int> gaps;
    // Stops as soon as all nine gaps have been seen. The bound of 1000 seeds ends the loop if one
    // of them never comes, and the last check then fails.
    for (int seed = 0; gaps.size() < 9 && seed < 1000; ++seed) {
        Random r(seed);
        Constants k;
        const Mode_laser mode(k, assets(), r);
        gaps.insert(mode.gap);
        ASSERT_EQ(mode.lasers.size(), 8U);
        std::set<int> rows;
        for (const Laser& laser : mode.lasers) {
            // Rows lie 45 apart from y = 50, so row 4 is at 50 + 4 * 45 = 230 and the last, row
            // 10, is at 500.
            ASSERT_EQ((static_cast<int>(laser.y) - 50) % 45, 0);
            rows.insert((static_cast<int>(laser.y) - 50) / 45);
            ASSERT_EQ(laser.x, 1300.0);
            ASSERT_EQ(laser.rect.x, 1300);
        }
        for (int row = 0; row < 11; ++row) {
            // A gap of 4 leaves rows 4, 5 and 6 open. Eight lasers for the eight closed rows also
            // means that no row holds two and none lies outside the eleven.
            const bool open = row >= mode.gap && row < mode.gap + 3;
            ASSERT_EQ(rows.count(row) == 0, open) << "gap " << mode.gap << " row " << row;
        }
        ASSERT_LT(mode.lasers.front().y, mode.lasers.back().y) << "top row first";
    }
    EXPECT_EQ(gaps, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Laser_test, ACountdownOfExactly700FiresAndExactly0EndsTheWave) {
    Constants constants;
    Random random(2);
    Counter counter;
    Mode_laser mode(constants, assets(), random);
    for (Obstacle* laser : mode.obstacles) {
        // The countdown falls by 1499 * 0.4 = 599.6 to about 700.4, just short of firing. The
        // further step of 1 below takes off the last 0.4.
        laser->update(counter, 0, constants, 1499);
    }
    EXPECT_GT(mode.lasers[0].x, 700);
    EXPECT_EQ(mode.lasers[0].rect.x, 1300) << "still warning";
    for (Obstacle* laser : mode.obstacles) {
        laser->update(counter, 0, constants, 1);
    }
    EXPECT_EQ(mode.lasers[0].x, 700.0);
    // Firing moves the rectangle from 1300, where it stands during the warning, into the window.
    // Collisions use the rectangle and not the countdown in x.
    EXPECT_EQ(mode.lasers[0].rect.x, 45) << "fires at exactly 700";
    mode.update();
    EXPECT_FALSE(mode.end);
    for (Obstacle* laser : mode.obstacles) {
        // 1750 * 0.4 = 700 brings the countdown exactly to 0, where the wave has to end without
        // needing to go below it.
        laser->update(counter, 0, constants, 1750);
    }
    EXPECT_EQ(mode.lasers.back().x, 0.0);
    mode.update();
    EXPECT_TRUE(mode.end);
    EXPECT_EQ(counter.value, 0) << "lasers never score";
}

TEST(Laser_test, AWarningLaserNeverOverlapsTheCharacterWhereverItStands) {
    const Laser laser(1300, 275, assets());
    const gfx::Mask& player = assets().character_mask;
    for (int y = 0; y < 600; y += 5) {
        // The offset is the character's place relative to the laser's rectangle. The character
        // stands at x = 250, so it lies 1050 to the left of a rectangle still at 1300.
        ASSERT_FALSE(gfx::overlap(*laser.mask, player, 250 - laser.rect.x, y - laser.rect.y));
    }
}

// ---- Beams ----

TEST(Beam_test, TrainsOfFifteenToThirtyBeams375ApartAtHeightsInsideTheMargins) {
    std::set<std::size_t> sizes;
    std::set<int> kinds;
    for (int seed = 0; seed < 200; ++seed) {
        Random r(seed);
        Constants k;
        const Mode_beam mode(k, assets(), r);
        sizes.insert(mode.beams.size());
        for (std::size_t i = 0; i < mode.beams.size(); ++i) {
            const Beam& beam = mode.beams[i];
            kinds.insert(beam.index);
            ASSERT_EQ(beam.x, 1000.0 + 375.0 * i);
            ASSERT_GE(beam.y, 50);
            // The top edge may go from 50 down to 550 minus the sprite's height, which keeps the
            // whole beam between 50 and 550 whichever of the three sprites it has.
            ASSERT_LE(beam.y, 550 - beam.sprite().height());
            ASSERT_EQ(beam.rect.y, beam.y);
            ASSERT_EQ(beam.rect.w, beam.sprite().width());
            ASSERT_EQ(beam.rect.h, beam.sprite().height());
            // Compares addresses: a beam refers to the mask in the assets and does not own one, so
            // the assets must outlive it.
            ASSERT_EQ(beam.mask, &assets().beam[beam.index].mask);
        }
    }
    EXPECT_EQ(*sizes.begin(), 15U);
    EXPECT_EQ(*sizes.rbegin(), 30U);
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
}

TEST(Beam_test, BeamsCollideEverywhereBlackPixelsIncluded) {
    for (const Solid_sprite& beam : assets().beam) {
        for (int y = 0; y < beam.mask.height(); ++y) {
            for (int x = 0; x < beam.mask.width(); ++x) {
                ASSERT_TRUE(beam.mask.test(x, y));
            }
        }
    }
    // A black image without a key is drawn and solid, as every beam is.
    SDL_Surface* screen = harness::screen();
    gfx::Surface_ptr black(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, screen->format->format));
    SDL_FillRect(black.get(), nullptr, SDL_MapRGB(black->format, 0, 0, 0));
    const gfx::Sprite sprite(std::move(black));
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    gfx::draw(screen, sprite, 10, 10);
    // The image covers 10 to 17 in both directions, so screen pixel 13, 13 is its pixel 3, 3, the
    // same one that the mask is asked about below.
    EXPECT_EQ(harness::colour_at(screen, 13, 13).r, 0);
    EXPECT_TRUE(gfx::Mask::from_sprite(sprite).test(3, 3));
}

// ---- Scoring and the end of a wave, for every kind ----

struct Scoring_case {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* kind;
    // An obstacle standing exactly where it has not yet passed the character.
    std::unique_ptr<Obstacle> (*at_the_character)(const Constants&);
};

class Scoring : public testing::TestWithParam<Scoring_case> {};

TEST_P(Scoring, OnePointOnceTheObstacleHasPassedTheCharacterAndNeverAgain) {
    const Constants constants;
    Counter counter;
    std::unique_ptr<Obstacle> obstacle = GetParam().at_the_character(constants);
    // A step of 0 runs the scoring check without moving the obstacle, which stands exactly on the
    // bound.
    obstacle->update(counter, 300, constants, 0);
    EXPECT_EQ(counter.value, 0) << "level with the character has not passed it";
    obstacle->update(counter, 300, constants, 1);
    EXPECT_EQ(counter.value, 1);
    // The obstacle stays past the character in all these frames, so a check on position alone
    // would add a point in each of them.
    for (int i = 0; i < 500; ++i) {
        obstacle->update(counter, 300, constants, 1);
    }
    EXPECT_EQ(counter.value, 1);
}

// Lasers have no case here because they never score, which their countdown test checks.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Scoring,
    testing::Values(
        // Rockets and beams score once their right edge has passed x = 250, walls once their left
        // edge has.
        Scoring_case{"rocket",
                     [](const Constants&) -> std::unique_ptr<Obstacle> {
                         return std::make_unique<Rocket>(250 - assets().rocket.sprite.width(), 300,
                                                         assets());
                     }},
        Scoring_case{"wall",
                     [](const Constants& c) -> std::unique_ptr<Obstacle> {
                         // A vertical speed of 0 holds the gap still, so only x changes.
                         return std::make_unique<Wall>(250, 0, 1, 0, c, assets());
                     }},
        Scoring_case{"beam",
                     [](const Constants&) -> std::unique_ptr<Obstacle> {
                         return std::make_unique<Beam>(250 - assets().beam[1].sprite.width(), 100,
                                                       1, assets());
                     }}),
    [](const auto& info) { return std::string(info.param.kind); });

struct End_case {
    const char* kind;
    // Matches the signature of make_mode, whose instantiations are stored in the table directly.
    std::unique_ptr<Mode> (*make)(Constants&, const Assets&, Random&);
    // Where the last obstacle's x ends the wave: minus the width of its own sprite (minus the
    // piece above the gap for walls), and a countdown of 0 for lasers.
    double (*end_at)(const Obstacle& last);
};

class Wave_end : public testing::TestWithParam<End_case> {};

TEST_P(Wave_end, SetWhenTheLastObstacleReachesItsEndAndNotBefore) {
    Constants constants;
    Random random(5);
    std::unique_ptr<Mode> mode = GetParam().make(constants, assets(), random);
    Obstacle& last = *mode->obstacles.back();
    const double end_at = GetParam().end_at(last);
    // Puts the first obstacle far past the end, so a mode that looked at any obstacle but the last
    // would end too early.
    mode->obstacles.front()->x = end_at - 1000; // only the last one counts
    // A quarter is exact in binary, so x is truly above the end and no rounding can bring it onto
    // the bound.
    last.x = end_at + 0.25;
    mode->update();
    EXPECT_FALSE(mode->end);
    last.x = end_at;
    mode->update();
    EXPECT_TRUE(mode->end);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Wave_end,
    testing::Values(End_case{"rocket", make_mode<Mode_rocket>,
                             [](const Obstacle&) {
                                 return -static_cast<double>(assets().rocket.sprite.width());
                             }},
                    End_case{"wall", make_mode<Mode_wall>,
                             [](const Obstacle&) {
                                 return -static_cast<double>(assets().wall_bottom.sprite.width());
                             }},
                    End_case{"laser", make_mode<Mode_laser>, [](const Obstacle&) { return 0.0; }},
                    End_case{"beam", make_mode<Mode_beam>,
                             [](const Obstacle& last) {
                                 // Beam sprites may differ in width, so the width is taken from
                                 // the last beam itself. The cast to a reference throws if the
                                 // obstacle is not a Beam.
                                 return -static_cast<double>(
                                     dynamic_cast<const Beam&>(last).sprite().width());
                             }}),
    [](const auto& info) { return std::string(info.param.kind); });

} // namespace

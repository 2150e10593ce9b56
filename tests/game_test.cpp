/*
 * Plays the game without a display, on a scripted platform, and checks the order of work within a
 * frame: the scene is drawn first, then things move, and a touch kills without ending the game in
 * the air. Most tests build a game, put the character or obstacles where they are needed, and run
 * update or check_collisions with a step in milliseconds. The results are read from the game's own
 * fields and from the pixels left in the harness's window. An obstacle or character keeps its
 * position both in x or y and in a rect, so tests that place one by hand have to mind both.
 */
#include "harness.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"
#include "play/game.h"

#include <gtest/gtest.h>

namespace {

using play::Character;
using play::Game;

class Game_test : public testing::Test {
protected:
    // Returned without a copy or a move, so addresses taken inside the game while it is built,
    // such as the mode's pointer to its constants, still hold for the caller.
    Game new_game() { return Game(platform, harness::assets(), random); }

    // Whether the character's sprite `pose` is what the window shows at (250, y).
    static bool shows_pose(int pose, int y) {
        // The plain assets serve as the reference, while the game under test draws with the fast
        // ones.
        const gfx::Sprite& sprite = harness::session().plain_assets.character[pose];
        const gfx::Mask shape = gfx::Mask::from_sprite(sprite);
        SDL_Surface* screen = harness::screen();
        for (int dy = 0; dy < sprite.height(); ++dy) {
            for (int dx = 0; dx < sprite.width(); ++dx) {
                // Only pixels inside the sprite's mask count; elsewhere the background shows
                // through and would differ.
                if (shape.test(dx, dy) &&
                    !harness::same_rgb(harness::colour_at(screen, 250 + dx, y + dy),
                                       harness::colour_at(sprite.surface(), dx, dy))) {
                    return false;
                }
            }
        }
        return true;
    }

    // Runs frames of `time` ms until the game is over, at most `limit` of them.
    static int play_out(Game& game, int time, int limit) {
        int frames = 0;
        // The limit keeps a game that fails to end from hanging the test.
        while (!game.change_window && frames < limit) {
            game.update(harness::screen(), time);
            ++frames;
        }
        return frames;
    }

    harness::Scripted_platform platform;
    obstacles::Random random{11};
};

TEST_F(Game_test, ANewGameStartsWithARocketWaveOneStepFaster) {
    const Game game = new_game();
    EXPECT_NE(dynamic_cast<obstacles::Mode_rocket*>(game.mode.get()), nullptr);
    // Compared exactly, down to the last digit of the double, so a change in the order of the
    // arithmetic shows here.
    EXPECT_EQ(game.constants.speed_rocket, 0.9600000000000001);
    EXPECT_EQ(game.constants.speed_wall, 0.4);
    EXPECT_EQ(game.constants.speed_beam, 0.4);
    // The mode must point at this game's own constants, or later speed changes would not reach it.
    EXPECT_EQ(&game.mode->next_constants, &game.constants);
    EXPECT_EQ(game.player.y, 300.0);
    EXPECT_EQ(game.counter.value, 0);
    const Game second = new_game();
    EXPECT_EQ(second.constants.speed_rocket, 0.9600000000000001) << "each game its own record";
}

TEST_F(Game_test, FirstFrameWithAZeroStepMovesNothing) {
    Game game = new_game();
    game.update(harness::screen(), 0);
    EXPECT_EQ(game.mode->obstacles.front()->x, 1000.0);
    EXPECT_EQ(game.player.y, 300.0);
    // Even a step of 0 ms asks the platform for a pause of 1 ms.
    EXPECT_EQ(platform.pauses, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(platform.present_times.size(), 1U);
}

TEST_F(Game_test, WithSpaceHeldTheFlyingSpriteIsDrawnBeforeTheRiseShows) {
    Game game = new_game();
    platform.held.space = true;
    game.update(harness::screen(), 10);
    EXPECT_TRUE(shows_pose(Character::flying, 300)) << "drawn at the old height";
    // The rise is 0.4 pixels per millisecond: 300 - 0.4 * 10 = 296.
    EXPECT_EQ(game.player.y, 296.0) << "moved after drawing";
    game.update(harness::screen(), 10);
    EXPECT_TRUE(shows_pose(Character::flying, 296));
}

TEST_F(Game_test, TheSceneIsDrawnBeforeTheWorldMoves) {
    Game game = new_game();
    // Rocket 0 stands at 1000; after a frame of 100 ms it stands at 904 but is drawn at 1000.
    game.update(harness::screen(), 100);
    const double moved = game.mode->obstacles.front()->x;
    EXPECT_EQ(moved, 1000 - 0.9600000000000001 * 100);
    const harness::Scripted_platform& p = platform;
    EXPECT_EQ(p.present_times.size(), 1U);
    // A step of 0 draws the position reached by the previous frame without adding to it.
    game.update(harness::screen(), 0);
    // Now drawn at 904: the rocket's nose pixel row shows there.
    const gfx::Sprite& rocket = harness::session().plain_assets.rocket.sprite;
    const gfx::Mask shape = gfx::Mask::from_sprite(rocket);
    int matching = 0;
    for (int dy = 0; dy < rocket.height(); ++dy) {
        for (int dx = 0; dx < rocket.width(); ++dx) {
            if (shape.test(dx, dy)) {
                matching +=
                    harness::same_rgb(harness::colour_at(harness::screen(), 904 + dx, 300 + dy),
                                      harness::colour_at(rocket.surface(), dx, dy));
            }
        }
    }
    EXPECT_GT(matching, 100);
}

TEST_F(Game_test, InASwitchingFrameNothingMovesOrScoresAndOnlyTheNewWaveIsTested) {
    Game game = new_game();
    // A finished rocket wave whose last rocket lies right on the character and would score.
    auto& rockets = dynamic_cast<obstacles::Mode_rocket&>(*game.mode).rockets;
    for (auto& rocket : rockets) {
        rocket.x = 250;
        rocket.y = 300;
        // The rect is what collisions are tested against, so setting x and y alone would leave the
        // old touch area in place.
        rocket.rect.set_x(250);
        rocket.rect.set_y(300);
    }
    // Only x moves on, beyond the character; the rect stays at 250, so this rocket could both
    // score and kill if the old wave were still used.
    rockets.back().x = 100;
    // With the flag set, the next update replaces this wave by a new one.
    game.mode->end = true;
    game.update(harness::screen(), 20);

    auto* walls = dynamic_cast<obstacles::Mode_wall*>(game.mode.get());
    ASSERT_NE(walls, nullptr);
    EXPECT_FALSE(walls->end);
    for (std::size_t i = 0; i < walls->walls.size(); ++i) {
        // The walls stand at 1000, 1300, 1600 and so on; had they moved in this 20 ms frame, each
        // would be further left.
        EXPECT_EQ(walls->walls[i].x, 1000.0 + 300.0 * i) << "at the spawn position";
    }
    EXPECT_EQ(game.counter.value, 0);
    // Without space held the character falls 0.4 * 20 = 8 pixels, to 308.
    EXPECT_EQ(game.player.y, 300.0 + 0.4 * 20) << "the character still moves";
    EXPECT_FALSE(game.player.dead) << "tested against the new walls, not the old rockets";
    // The wall speed goes from 0.4 to 0.48 when its wave begins, not when the game does.
    EXPECT_EQ(game.constants.speed_wall, 0.48000000000000004);
}

TEST_F(Game_test, ATouchKillsButTheGameGoesOnUntilTheFloor) {
    Game game = new_game();
    auto& rockets = dynamic_cast<obstacles::Mode_rocket&>(*game.mode).rockets;
    // Two rockets over the character's body.
    for (int i : {0, 1}) {
        rockets[i].rect.set_x(255);
        rockets[i].rect.set_y(320);
    }
    // Called directly, without a frame, so nothing moves and only the rects placed above decide.
    game.check_collisions(10);
    EXPECT_TRUE(game.player.dead);
    EXPECT_FALSE(game.change_window) << "dead in the air: the game goes on";
}

TEST_F(Game_test, KilledAtTheFloorWhileWalkingEndsThatFrameWithoutDrawingTheDeadSprite) {
    Game game = new_game();
    game.player.y = game.player.floor_line(game.constants);
    // The rect has to follow y by hand, because no update has run since y was set.
    game.player.rect.set_y(game.player.y);
    auto& rockets = dynamic_cast<obstacles::Mode_rocket&>(*game.mode).rockets;
    rockets[0].y = game.player.y + 20;
    rockets[0].rect.set_y(rockets[0].y);
    rockets[0].x = 250;
    game.update(harness::screen(), 0);
    EXPECT_TRUE(game.player.dead);
    EXPECT_TRUE(game.change_window);
    // The hit is found after this frame's sprite has been chosen, and as the game is now over no
    // later frame shows the dead pose.
    EXPECT_NE(game.player.sprite, Character::dead_pose);
}

TEST_F(Game_test, ADeadCharacterSinksWithItsDeadSpriteAndPassingObstaclesStillScore) {
    Game game = new_game();
    game.player.y = 50;
    game.player.dead = true;
    platform.held.space = true; // ignored once dead
    int frames = 0;
    // At 4 pixels a frame, 1000 frames would be a fall of 4000 pixels, far more than the window's
    // 600, so reaching the limit means the game did not end.
    while (!game.change_window && frames < 1000) {
        const double before = game.player.y;
        game.update(harness::screen(), 10);
        ++frames;
        EXPECT_EQ(game.player.sprite, Character::dead_pose);
        EXPECT_EQ(game.player.up, 0);
        // The frame that ends the game is left out, so the check of 4 pixels covers only the fall
        // before it.
        if (!game.change_window) {
            EXPECT_EQ(game.player.y, before + 4) << "frame " << frames;
        }
    }
    ASSERT_TRUE(game.change_window);
    EXPECT_TRUE(game.player.at_floor_line(game.constants, 10));
    // At 9.6 pixels a frame, rocket 0 gets from 1000 to the character's 250 in 79 frames, while
    // the character sinks 316 pixels from 50, still above the floor.
    EXPECT_GE(game.counter.value, 1) << "rocket 0 passed during the fall";
    // The game ended in the first frame at the floor line: one frame earlier it was not.
    EXPECT_FALSE(game.player.y - 4 + 0.4 * 10 >= game.player.floor_line(game.constants));
}

TEST_F(Game_test, AnIdleCharacterIsHitByTheFirstRocketsAndTheGameEndsByItself) {
    Game game = new_game();
    // At 16 ms a frame, the limit of 5000 frames allows 80 seconds of play.
    const int frames = play_out(game, 16, 5000);
    EXPECT_TRUE(game.change_window) << "after " << frames << " frames";
    EXPECT_TRUE(game.player.dead);
}

TEST_F(Game_test, AFiringLaserKillsWhereAWarningOneDidNot) {
    Game game = new_game();
    obstacles::Random seeded(0);
    // Build laser waves until one leaves the top rows open, so rows 5 and 6 hold lasers.
    std::unique_ptr<obstacles::Mode> lasers;
    do {
        lasers =
            obstacles::make_mode<obstacles::Mode_laser>(game.constants, harness::assets(), seeded);
    } while (dynamic_cast<obstacles::Mode_laser&>(*lasers).gap != 0);
    game.mode = std::move(lasers);
    game.player.y = 290;
    game.player.rect.set_y(290);
    game.check_collisions(0);
    EXPECT_FALSE(game.player.dead) << "warning lasers are harmless";
    // A counter of its own, so updating the lasers by hand leaves the game's score alone.
    obstacles::Counter counter;
    for (obstacles::Obstacle* laser : game.mode->obstacles) {
        laser->update(counter, 0, game.constants, 1500);
    }
    // The character has not moved since the first check; only the update of the lasers lies
    // between the two results.
    game.check_collisions(0);
    EXPECT_TRUE(game.player.dead);
}

} // namespace

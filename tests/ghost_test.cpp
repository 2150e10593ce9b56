#include "app/screen_loop.h"
#include "harness.h"
#include "play/game.h"
#include "play/ghost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int frames = 400;
constexpr int step = 10;

bool keys_a(int frame) {
    return frame % 50 < 22;
}
bool keys_b(int frame) {
    return frame % 37 < 17;
}

// The ghost of a run is where the run's character was at the same moment of play, drawn faint
// behind the player's character, and nothing else of the game changes: where it goes, what it
// scores and what hits it are the game's own.
TEST(Ghost, plays_along_where_the_run_went_and_changes_nothing_of_the_game) {
    SDL_Surface* screen = harness::screen();
    // The run: a game of its own, its heights frame by frame.
    harness::Scripted_platform recorded;
    obstacles::Random run_random(11);
    play::Game played(recorded, harness::assets(), run_random);
    std::vector<double> heights;
    for (int i = 0; i < frames && !played.change_window; ++i) {
        recorded.held.space = keys_a(i);
        played.update(screen, step);
        heights.push_back(played.player.y);
    }
    store::Run run;
    run.seed = 11;
    run.frames = played.frames;

    harness::Scripted_platform plain_platform;
    harness::Scripted_platform ghost_platform;
    obstacles::Random plain_random(12);
    obstacles::Random ghost_random(12);
    play::Game plain(plain_platform, harness::assets(), plain_random);
    play::Game with_ghost(ghost_platform, harness::assets(), ghost_random);
    play::Ghost ghost(harness::assets(), run);
    with_ghost.play_along(&ghost);
    const int x0 = plain.constants.character_x;
    const int x1 = x0 + harness::assets().character[0].width();
    int drawn = 0;
    for (int i = 0; i < frames && !plain.change_window; ++i) {
        SCOPED_TRACE(i);
        plain_platform.held.space = ghost_platform.held.space = keys_b(i);
        plain.update(screen, step);
        const std::vector<std::uint8_t> without = harness::snapshot(screen);
        with_ghost.update(screen, step);
        const std::vector<std::uint8_t> with = harness::snapshot(screen);
        ASSERT_EQ(with_ghost.player.y, plain.player.y);
        ASSERT_EQ(with_ghost.counter.value, plain.counter.value);
        ASSERT_EQ(with_ghost.player.dead, plain.player.dead);
        ASSERT_EQ(with_ghost.change_window, plain.change_window);
        ASSERT_EQ(ghost_platform.heard, plain_platform.heard);
        // Frame i shows the world after i frames, the ghost's as well.
        const auto figure = ghost.figure();
        if (i >= 1 && static_cast<std::size_t>(i) <= heights.size()) {
            ASSERT_TRUE(figure);
            EXPECT_EQ(figure->y, heights[static_cast<std::size_t>(i - 1)]);
        }
        const int bytes = screen->format->BytesPerPixel;
        bool differs = false;
        for (std::size_t p = 0; p < with.size(); ++p) {
            if (with[p] != without[p]) {
                const int x =
                    static_cast<int>(p % static_cast<std::size_t>(screen->w * bytes)) / bytes;
                ASSERT_TRUE(x >= x0 && x < x1) << "the ghost drawn elsewhere, at x " << x;
                differs = true;
            }
        }
        drawn += differs;
    }
    EXPECT_GT(drawn, frames / 4) << "the ghost hardly showed";
}

// G switches the ghost on and off on any screen, and the choice is kept.
TEST(Ghost, g_switches_it_and_the_choice_is_kept) {
    harness::In_scratch_dir cwd;
    harness::Scripted_platform platform;
    obstacles::Random random(1);
    std::vector<bool> kept;
    app::Screen_hooks hooks;
    hooks.keep_ghost = [&](bool on) { kept.push_back(on); };
    platform.on_drain = [&](int drain) {
        platform.presses.ghost = drain == 2 || drain == 5 ? 1 : drain == 7 ? 2 : 0;
        platform.quit = drain == 9;
    };
    app::run_screens(platform, harness::assets(), random, {}, "best_score.txt", hooks);
    EXPECT_EQ(kept, (std::vector<bool>{true, false}));
}

} // namespace

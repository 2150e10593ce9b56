#include "app/screen_loop.h"
#include "harness.h"
#include "play/game.h"
#include "play/ghost.h"
#include "store/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// The best score "7" and a run of it beside, long enough to outlast the games below.
void keep_a_best_run() {
    store::Run run = harness::played_run(5, std::vector<store::Run_frame>(400, {10, true}));
    run.score = 7;
    harness::write_file("best_score.txt", "7");
    harness::write_file("best_run.txt", store::text_of(run));
}

// The frames the screen loop presents, each one's pixels, with `script` run at every drain.
std::vector<std::vector<std::uint8_t>>
frames_of(const std::function<void(harness::Scripted_platform&, int drain)>& script,
          bool ghost = false) {
    harness::In_scratch_dir cwd;
    keep_a_best_run();
    harness::Scripted_platform platform;
    platform.present_cost = 9;
    obstacles::Random random(1);
    std::vector<std::vector<std::uint8_t>> frames;
    platform.on_present = [&](const gfx::Damage&) {
        frames.push_back(harness::snapshot(harness::screen()));
    };
    platform.on_drain = [&](int drain) { script(platform, drain); };
    app::Screen_hooks hooks;
    hooks.ghost = ghost;
    app::run_screens(platform, harness::assets(), random, {}, "best_score.txt", hooks);
    return frames;
}

// Where two pictures differ: the box around every pixel that does, empty if none.
SDL_Rect differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const int bytes = harness::screen()->format->BytesPerPixel;
    int x0 = 1000, y0 = 600, x1 = -1, y1 = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            const int x = static_cast<int>(i) / bytes % 1000;
            const int y = static_cast<int>(i) / bytes / 1000;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// G puts a mark up on the title and game-over screens for a second, in the top-right corner
// where M puts the sound's: "ghost on" or "ghost off", whichever it switched to, and of two
// marks the later alone shows.
TEST(Ghost, g_puts_a_mark_up_in_the_sound_marks_place_and_the_later_mark_replaces_the_earlier) {
    const struct {
        const char* name;
        int ghost_at, sound_at;
        bool ghost_on;
    } cases[] = {
        {"G, on", 3, 0, false},     {"G, off", 3, 0, true},     {"M", 0, 3, false},
        {"M, then G", 4, 3, false}, {"G, then M", 3, 4, false},
    };
    std::vector<std::vector<std::uint8_t>> marked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = frames_of(
            [&](harness::Scripted_platform& p, int drain) {
                p.presses.ghost = drain == c.ghost_at;
                p.presses.sound = drain == c.sound_at;
                p.quit = drain == 120;
            },
            c.ghost_on);
        ASSERT_EQ(frames.size(), 120u);
        const SDL_Rect mark = differing(frames[1], frames[5]);
        EXPECT_GT(mark.w, 0) << "no mark";
        EXPECT_GE(mark.x, 600);
        EXPECT_LE(mark.y + mark.h, 60);
        EXPECT_TRUE(frames.back() == frames[1]) << "the mark stayed up";
        marked.push_back(frames[5]);
    }
    EXPECT_FALSE(marked[0] == marked[1]) << "on and off look the same";
    EXPECT_FALSE(marked[0] == marked[2]) << "the ghost's mark is the sound's";
    EXPECT_TRUE(marked[3] == marked[0]) << "the sound mark shows under the ghost's";
    EXPECT_TRUE(marked[4] == marked[2]) << "the ghost mark shows under the sound's";
}

// G in play shows or hides the ghost at once; hidden, it goes on following its run, so that
// shown again it is where the run's character is then.
TEST(Ghost, g_in_play_shows_or_hides_it_at_once) {
    constexpr int quit_at = 150;
    // SPACE on the first title frame starts a game; from then on the character sinks.
    const auto game = [&](bool ghost, std::vector<int> g_at) {
        return frames_of(
            [g_at](harness::Scripted_platform& p, int drain) {
                p.held.space = drain == 1;
                p.presses.ghost = std::count(g_at.begin(), g_at.end(), drain);
                p.quit = drain == quit_at;
            },
            ghost);
    };
    const auto without = game(false, {});
    const auto with = game(true, {});
    ASSERT_EQ(without.size(), static_cast<std::size_t>(quit_at));
    ASSERT_FALSE(without[40] == with[40]) << "no ghost to see";
    // The picture but for the corner of the marks.
    const auto unmarked = [](std::vector<std::uint8_t> pixels) {
        const int bytes = harness::screen()->format->BytesPerPixel;
        for (int y = 0; y < 60; ++y) {
            std::fill_n(pixels.begin() + (y * 1000 + 600) * bytes, 400 * bytes, std::uint8_t{0});
        }
        return pixels;
    };
    const struct {
        const char* name;
        bool ghost;
        std::vector<int> g_at;
    } cases[] = {
        {"hidden, then shown again", true, {40, 80}},
        {"shown, then hidden again", false, {40, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = game(c.ghost, c.g_at);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(quit_at));
        // frames[n] follows drain n.
        for (int n = 2; n < quit_at; ++n) {
            const bool shown = c.ghost != (n >= 40 && n < 80);
            const auto& expected = shown ? with : without;
            ASSERT_TRUE(unmarked(frames[n]) == unmarked(expected[n])) << "frame " << n + 1;
        }
    }
}

} // namespace

#include "app/screen_loop.h"
#include "autopilot.h"
#include "gfx/background.h"
#include "harness.h"
#include "obstacles/constants.h"
#include "obstacles/random.h"
#include "screens/main_menu.h"
#include "store/run.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> best_file() {
    std::ifstream in("best_score.txt", std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Frame {
    // A play frame pauses 1 ms inside Game::update and 2 ms after it; a title or game-over frame
    // pauses at most once, in the frame limiter.
    bool play;
    // On the fine clock, in nanoseconds.
    std::uint64_t presented;
    // best_score.txt as the frame left it.
    std::optional<std::string> best;
};

// One run of the real screen loop in a fresh working directory, with a fixed seed and a clock
// that only moves when the game pauses or draws. SPACE is held for the first title frame only, so
// a game starts at once and, with no key held, the character sinks to the floor line and walks
// until a rocket hits it.
class Loop_run {
public:
    explicit Loop_run(std::optional<std::string> stored = "-4") {
        if (stored) {
            std::ofstream("best_score.txt", std::ios::binary) << *stored;
        }
        // Every play frame measures 1 + 10 = 11 ms.
        platform.present_cost = 10;
        platform.held.space = true;
    }

    // `script` runs at every drain, after the frame before it is recorded, and may change the
    // keys or ask to quit. Returns when the loop does.
    void run(const std::function<void(int drain)>& script = {}) {
        platform.on_drain = [&](int drain) {
            const std::vector<std::uint32_t> added(platform.pauses.begin() + pauses_seen,
                                                   platform.pauses.end());
            pauses_seen = platform.pauses.size();
            frames.push_back(
                {added == std::vector<std::uint32_t>{1, 2},
                 platform.present_fine_times.size() ? platform.present_fine_times.back() : 0,
                 best_file()});
            if (drain == 1) {
                platform.held.space = false;
            }
            if (script) {
                script(drain);
            }
            // A runaway loop ends the test instead of hanging it.
            if (drain >= 20000) {
                platform.quit = true;
            }
        };
        app::run_screens(platform, harness::assets(), random);
    }

    // Frame numbers count from 1, as drains do.
    const Frame& frame(int n) const { return frames.at(static_cast<std::size_t>(n - 1)); }
    int frame_count() const { return static_cast<int>(frames.size()); }

    harness::In_scratch_dir cwd;
    harness::Scripted_platform platform;
    obstacles::Random random{20240611};
    std::vector<Frame> frames;

private:
    std::size_t pauses_seen = 0;
};

struct First_game {
    // The frame in which it ends: the last one before the first game-over frame.
    int last;
    // What its game-over screen wrote over the stored -4: its score.
    std::string best;
};

// The first game of a plain Loop_run, played once to see where it ends.
First_game first_game() {
    Loop_run reference;
    bool played = false;
    int last = 0;
    reference.run([&](int drain) {
        const bool play = reference.frame(drain).play;
        if (play) {
            played = true;
            last = drain;
        } else if (played) {
            reference.platform.quit = true;
        }
    });
    EXPECT_TRUE(played);
    const std::optional<std::string> best = reference.frame(last + 1).best;
    EXPECT_NE(best, "-4") << "no game-over frame after the game";
    return {last, best.value_or("")};
}

TEST(Screen_loop, a_quit_on_the_title_screen_plays_nothing_and_writes_nothing) {
    struct Case {
        const char* name;
        bool space;
        int quit_at;
    };
    // SPACE in the frame that also asks to quit: the quit wins before any play frame.
    const Case cases[] = {
        {"first frame", false, 1}, {"after a while", false, 7}, {"with SPACE held", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop_run run(std::nullopt);
        run.platform.held.space = c.space;
        run.run([&](int drain) {
            run.platform.quit = drain == c.quit_at;
            run.platform.held.space = c.space;
        });
        EXPECT_EQ(run.frame_count(), c.quit_at);
        EXPECT_EQ(run.platform.present_times.size(), static_cast<std::size_t>(c.quit_at));
        for (const Frame& f : run.frames) {
            EXPECT_FALSE(f.play);
        }
        EXPECT_TRUE(fs::is_empty(run.cwd.path()));
    }
}

TEST(Screen_loop, a_quit_during_a_game_shows_no_game_over_frame_and_keeps_the_old_best) {
    const int last = first_game().last;
    ASSERT_GT(last, 10);
    // The game's own last frame is the edge: the game is over, yet the quit comes first.
    for (const int quit_at : {2, last / 2, last}) {
        SCOPED_TRACE(quit_at);
        Loop_run run;
        run.run([&](int drain) { run.platform.quit = drain == quit_at; });
        EXPECT_EQ(run.frame_count(), quit_at);
        EXPECT_EQ(run.platform.present_times.size(), static_cast<std::size_t>(quit_at));
        EXPECT_TRUE(run.frame(quit_at).play);
        EXPECT_EQ(best_file(), "-4");
    }
}

TEST(Screen_loop, space_held_when_the_title_screen_opens_starts_the_game_after_one_frame) {
    Loop_run run;
    run.run([&](int drain) { run.platform.quit = drain == 2; });
    // The title frame needed no pause, being the limiter's first; a second one would have paused.
    EXPECT_EQ(run.platform.pauses, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_FALSE(run.frame(1).play);
    EXPECT_TRUE(run.frame(2).play);
}

TEST(Screen_loop, z_held_when_the_game_over_screen_opens_leaves_it_after_one_frame) {
    const First_game game = first_game();
    const int last = game.last;
    Loop_run run;
    run.platform.held.z = true;
    run.run([&](int drain) { run.platform.quit = drain == last + 5; });
    ASSERT_EQ(run.frame_count(), last + 5);
    const std::vector<std::uint8_t> after = harness::snapshot(harness::screen());
    EXPECT_TRUE(run.frame(last).play);
    const Frame& game_over = run.frame(last + 1);
    EXPECT_FALSE(game_over.play);
    EXPECT_EQ(game_over.best, game.best) << "the new best is written in that one frame";
    // Then title frames, and Z held there starts nothing: the title shows the new best, and its
    // run to watch.
    for (int n = last + 2; n <= last + 5; ++n) {
        EXPECT_FALSE(run.frame(n).play);
    }
    harness::Scripted_platform platform;
    screens::Main_menu(platform, harness::assets(), false, {std::stoi(game.best), true})
        .display(harness::screen(), obstacles::Constants{});
    EXPECT_TRUE(harness::snapshot(harness::screen()) == after) << "not the title";
}

// Where the character's sprite begins, from the top, in the column it walks in: the first row
// that differs from the bare background. At the start of a game nothing else is drawn there.
int character_top(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& bare) {
    const int bytes = harness::screen()->format->BytesPerPixel;
    const int width = harness::assets().character[0].width();
    for (int y = 0; y < 600; ++y) {
        for (int x = 250; x < 250 + width; ++x) {
            for (int b = 0; b < bytes; ++b) {
                const std::size_t i = static_cast<std::size_t>((y * 1000 + x) * bytes + b);
                if (frame[i] != bare[i]) {
                    return y;
                }
            }
        }
    }
    return -1;
}

// The time step is measured around Game::update only, so neither the 2 ms pause nor a stall in
// the event drain moves anything, and it is not reset between games: the second game's first
// frame moves the world by the first game's last measured frame. The character shows it: it sinks
// 0.4 px/ms and is drawn at its position rounded down, as the previous frame left it.
TEST(Screen_loop, time_step_is_the_last_measured_game_frame_also_across_games) {
    const int last = first_game().last;
    SDL_Surface* screen = harness::screen();
    gfx::draw_background(screen, obstacles::tiling(obstacles::Constants{}),
                         harness::assets().edge_pavement, harness::assets().main_pavement);
    const auto bare = harness::snapshot(screen);

    std::map<int, int> top;
    Loop_run run;
    run.run([&](int drain) {
        if (drain <= 6 || drain >= last + 3) {
            top[drain] = character_top(harness::snapshot(screen), bare);
        }
        if (drain == 4) {
            run.platform.now += 500; // a stall outside Game::update
        } else if (drain == last - 1) {
            run.platform.present_cost = 40; // the last play frame measures 1 + 40 ms
        } else if (drain == last) {
            run.platform.present_cost = 10;
            run.platform.held.z = true;
        } else if (drain == last + 1) {
            // The game-over frame took Z; SPACE on the title screen that follows.
            run.platform.held = {true, false};
        } else if (drain == last + 2) {
            run.platform.held = {false, false};
        }
        run.platform.quit = drain == last + 4;
    });
    ASSERT_EQ(run.frame_count(), last + 4);
    ASSERT_TRUE(run.frame(last).play);
    ASSERT_FALSE(run.frame(last + 1).play);
    ASSERT_FALSE(run.frame(last + 2).play);
    ASSERT_TRUE(run.frame(last + 3).play) << "the second game did not start";
    ASSERT_GE(top[2], 0);
    // First game, frames 2 to 6: steps of 0, then 11 ms each (300, 300, 304.4, 308.8, 313.2).
    const int start = top[2];
    EXPECT_EQ(top[3] - start, 0);
    EXPECT_EQ(top[4] - start, 4);
    EXPECT_EQ(top[5] - start, 8);
    EXPECT_EQ(top[6] - start, 13) << "the stall in the drain moved the world";
    // Second game: a fresh character, then a first step of 41 ms (300, 316.4).
    EXPECT_EQ(top[last + 3], start);
    EXPECT_EQ(top[last + 4] - start, 16);
}

// A frame that stalls for seconds (the game stopped and continued, the window system busy) moves
// the world by the longest step only, so the rocket on its way to the character still hits it:
// wherever the stall falls, the game ends with the score it has without one.
TEST(Screen_loop, a_stalled_frame_lets_no_obstacle_through_the_character) {
    const First_game game = first_game();
    for (int stalled = 2; stalled < game.last; ++stalled) {
        SCOPED_TRACE("stall in frame " + std::to_string(stalled));
        Loop_run run;
        int over = 0;
        run.run([&](int drain) {
            run.platform.present_cost = drain + 1 == stalled ? 5000 : 10;
            if (over == 0 && !run.frame(drain).play && drain > 1) {
                over = drain;
            }
            run.platform.quit = over != 0;
        });
        ASSERT_NE(over, 0);
        EXPECT_EQ(run.frame(over).best, game.best);
    }
}

// Spacing of consecutive still frames, and of the play frames, as presented.
TEST(Screen_loop, title_and_game_over_screens_never_exceed_60_frames_per_second) {
    struct Case {
        const char* name;
        std::uint64_t present_cost;
        std::uint64_t drain_cost;
    };
    const Case cases[] = {{"instant frames", 0, 0},
                          {"drawing takes time", 9, 0},
                          {"drawing and the event drain take time", 5, 7},
                          {"frames slower than the limit", 25, 0}};
    const int last = first_game().last;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop_run run;
        bool play_faster_than_60 = false;
        // Title frame 1, the game, eleven game-over frames, the last with Z, and five title frames.
        // The play frames keep their usual cost, so that the game ends where it always does.
        run.platform.present_cost = c.present_cost;
        run.run([&](int drain) {
            if (drain == 1 || drain >= last) {
                run.platform.now += c.drain_cost;
            }
            if (drain == 1) {
                run.platform.present_cost = 10;
            } else if (drain == last) {
                run.platform.present_cost = c.present_cost;
            }
            if (drain == last + 10) {
                run.platform.held.z = true;
            } else if (drain == last + 11) {
                run.platform.held.z = false;
            }
            run.platform.quit = drain == last + 16;
        });
        ASSERT_EQ(run.frame_count(), last + 16);
        for (int n = 2; n <= run.frame_count(); ++n) {
            const Frame& before = run.frame(n - 1);
            const Frame& now = run.frame(n);
            const std::uint64_t spacing = now.presented - before.presented;
            if (!before.play && !now.play) {
                EXPECT_GE(spacing * 60, 1'000'000'000u) << "frames " << n - 1 << " and " << n;
            } else if (before.play && now.play && spacing * 60 < 1'000'000'000) {
                play_faster_than_60 = true;
            }
        }
        EXPECT_TRUE(play_faster_than_60) << "the play screen must not be held to 60 fps";
    }
}

// Paused mid-game, by a key or by leaving the window, however long: no play frame runs, nothing
// moves or scores, the picture shows the mark and then stays, the loop waits for events instead
// of spinning, and only the presses that go on end it: a pause key, or, once a window left is
// back, SPACE or a pad button too. Then the game plays on to the very end it has when never
// paused.
TEST(Screen_loop, a_paused_game_stands_still_and_then_plays_on_to_the_same_end) {
    const First_game game = first_game();
    constexpr int still = 50;
    struct Press {
        int at; // drains after the pause began
        enum { pause_key, go_on_key, leave, come_back } what;
    };
    const struct {
        const char* name;
        std::vector<Press> presses;
    } cases[] = {
        {"P, then P again", {{0, Press::pause_key}, {still, Press::pause_key}}},
        {"P, then SPACE, which goes on only after leaving",
         {{0, Press::pause_key}, {10, Press::go_on_key}, {still, Press::pause_key}}},
        {"left, SPACE while away, back, then SPACE",
         {{0, Press::leave},
          {5, Press::go_on_key},
          {10, Press::come_back},
          {20, Press::come_back},
          {still, Press::go_on_key}}},
        {"left, back, then Escape",
         {{0, Press::leave}, {3, Press::come_back}, {still, Press::pause_key}}},
        {"P, left while paused, back, then a pad button",
         {{0, Press::pause_key},
          {4, Press::leave},
          {8, Press::come_back},
          {still, Press::go_on_key}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int wave_part : {3, 2}) {
            const int pause = game.last / wave_part;
            Loop_run run;
            std::vector<std::uint8_t> playing;
            std::vector<std::uint8_t> paused;
            std::size_t pauses = 0;
            std::uint64_t now = 0;
            int sent_while_paused = 0;
            int presents_while_paused = 0;
            bool in_pause = false;
            run.platform.on_present = [&](const gfx::Damage& damage) {
                if (in_pause) {
                    ++presents_while_paused;
                    sent_while_paused += damage.whole() || !damage.rects().empty();
                }
            };
            int over = 0;
            int changes = 0;
            run.run([&](int drain) {
                const int at = drain - pause;
                for (const Press& p : c.presses) {
                    if (p.at != at) {
                        continue;
                    }
                    run.platform.presses.pause += p.what == Press::pause_key;
                    run.platform.presses.go_on += p.what == Press::go_on_key;
                    if (p.what == Press::leave || p.what == Press::come_back) {
                        run.platform.left = p.what == Press::leave;
                    }
                }
                if (at == 0) {
                    playing = harness::snapshot(harness::screen());
                    pauses = run.platform.pauses.size();
                    now = run.platform.now;
                    in_pause = true;
                } else if (at == 1) {
                    paused = harness::snapshot(harness::screen());
                } else if (at > 1 && at <= still) {
                    // The keys that go on change once the window has been left.
                    std::vector<std::uint8_t> now_shown = harness::snapshot(harness::screen());
                    changes += now_shown != paused;
                    paused = std::move(now_shown);
                }
                if (at == still) {
                    EXPECT_EQ(run.platform.pauses.size(), pauses);
                    EXPECT_EQ(run.platform.waits.size(), static_cast<std::size_t>(still));
                    EXPECT_GE(run.platform.now - now, 50u * still) << "the waits were too short";
                    in_pause = false;
                }
                if (over == 0 && at > still && !run.frame(drain).play) {
                    over = drain;
                }
                run.platform.quit = over != 0;
            });
            ASSERT_TRUE(run.frame(pause).play);
            EXPECT_FALSE(paused == playing) << "no mark";
            const bool left_later =
                std::any_of(c.presses.begin(), c.presses.end(),
                            [](const Press& p) { return p.what == Press::leave && p.at > 0; });
            EXPECT_EQ(changes, left_later ? 1 : 0);
            for (int n = pause + 1; n <= pause + still; ++n) {
                EXPECT_FALSE(run.frame(n).play) << "frame " << n;
            }
            EXPECT_EQ(presents_while_paused, still);
            // The mark, and what the window asks for once back.
            EXPECT_LE(sent_while_paused, 3);
            EXPECT_EQ(over, game.last + still + 1) << "the game after the pause took other frames";
            EXPECT_EQ(run.frame(over).best, game.best);
        }
    }
}

// Escape and P do nothing on the title and game-over screens.
TEST(Screen_loop, pause_keys_change_nothing_on_the_still_screens) {
    const First_game game = first_game();
    Loop_run plain;
    std::vector<std::vector<std::uint8_t>> plain_frames;
    plain.platform.on_present = [&](const gfx::Damage&) {
        plain_frames.push_back(harness::snapshot(harness::screen()));
    };
    plain.run([&](int drain) { plain.platform.quit = drain == game.last + 20; });
    Loop_run pressed;
    std::size_t n = 0;
    pressed.platform.on_present = [&](const gfx::Damage&) {
        ASSERT_LT(n, plain_frames.size());
        EXPECT_TRUE(harness::snapshot(harness::screen()) == plain_frames[n]) << n;
        ++n;
    };
    pressed.run([&](int drain) {
        // On the title's first frame and on the game-over screen, never in play.
        pressed.platform.presses.pause = drain == 1 || drain > game.last + 1;
        pressed.platform.quit = drain == game.last + 20;
    });
    EXPECT_EQ(n, plain_frames.size());
}

// R on the title plays the best run again, frame for frame, and the title comes back; only the
// run whose score is the best score kept beside it, which the replay leaves as they were. M
// pressed meanwhile is kept, as on any screen.
TEST(Screen_loop, r_on_the_title_plays_the_best_run_again) {
    // Too short for the character to sink to the floor, let alone to be hit.
    store::Run run = harness::played_run(3, std::vector<store::Run_frame>(50, {4, false}));
    run.score = 7;
    for (const auto& [best, replayed] : {std::pair{"7", true}, std::pair{"8", false}}) {
        SCOPED_TRACE(best);
        harness::In_scratch_dir cwd;
        harness::write_file("best_score.txt", best);
        harness::write_file("best_run.txt", store::text_of(run));
        harness::Scripted_platform platform;
        obstacles::Random random(1);
        int title_frames_after = 0;
        platform.on_drain = [&](int drain) {
            platform.presses.replay = drain == 3;
            platform.presses.sound = drain == 5;
            title_frames_after += drain > 3 && platform.pauses.empty();
            platform.pauses.clear();
            platform.quit = title_frames_after == 5 || drain > 1000;
        };
        std::size_t play_frames = 0;
        platform.on_present = [&](const gfx::Damage&) {
            play_frames += std::count(platform.pauses.begin(), platform.pauses.end(), 1u);
        };
        std::vector<bool> kept;
        app::Screen_hooks hooks;
        hooks.keep_sound = [&](bool on) { kept.push_back(on); };
        app::run_screens(platform, harness::assets(), random, {}, "best_score.txt", hooks);
        EXPECT_EQ(play_frames, replayed ? 50u : 0u);
        EXPECT_EQ(kept, std::vector<bool>{false}) << "M not kept";
        EXPECT_EQ(title_frames_after, 5) << "the title did not come back";
        EXPECT_EQ(harness::content_of("best_score.txt"), best);
        EXPECT_EQ(harness::content_of("best_run.txt"), store::text_of(run));
    }
}

} // namespace

namespace {

// A run of 50 short frames that the best score "7" beside it makes the best run.
store::Run best_of_seven() {
    store::Run run = harness::played_run(3, std::vector<store::Run_frame>(50, {4, false}));
    run.score = 7;
    return run;
}

// Writes what std::cerr is told while it lives.
class Cerr_text {
public:
    Cerr_text() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~Cerr_text() { std::cerr.rdbuf(old_); }
    Cerr_text(const Cerr_text&) = delete;
    Cerr_text& operator=(const Cerr_text&) = delete;
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

// A best run whose replay goes another way than it went stops there, and the title says where,
// as stderr does.
TEST(Screen_loop, a_best_run_that_replays_another_way_says_where_on_the_title) {
    harness::In_scratch_dir cwd;
    store::Run run = harness::played_run(3, std::vector<store::Run_frame>(50, {4, false}));
    ASSERT_EQ(run.checkpoints.size(), 1u);
    run.checkpoints[0].height += 2;
    harness::write_file("best_score.txt", std::to_string(run.score));
    harness::write_file("best_run.txt", store::text_of(run));
    Cerr_text err;
    harness::Scripted_platform platform;
    obstacles::Random random(1);
    std::size_t replayed = 0;
    std::string said;
    platform.on_drain = [&](int drain) {
        replayed += static_cast<std::size_t>(
            std::count(platform.pauses.begin(), platform.pauses.end(), 1u));
        platform.pauses.clear();
        platform.presses.replay = drain == 3;
        if (drain == 10) {
            said = platform.said();
        }
        platform.quit = drain == 10;
    };
    app::run_screens(platform, harness::assets(), random);
    EXPECT_EQ(replayed, 1u) << "not stopped at its first frame";
    EXPECT_EQ(said, "the replay went another way at frame 1, the height is " +
                        std::to_string(run.checkpoints[0].height - 2) + ", not " +
                        std::to_string(run.checkpoints[0].height));
    EXPECT_NE(err.text().find("best_run.txt: the replay goes another way at frame 1"),
              std::string::npos)
        << err.text();
}

// A run sent by a friend flies along as the ghost from the first game, with no best run of the
// player's at all, and G hides it as it hides the best run's; the run is kept nowhere.
TEST(Screen_loop, a_run_given_flies_along_as_the_ghost) {
    const store::Run sent = autopilot::flown_run(8, 9, 1);
    const auto play_frames = [&](bool ghost, bool hidden_by_g) {
        harness::In_scratch_dir cwd;
        harness::write_file("best_score.txt", "999");
        harness::Scripted_platform platform;
        platform.held.space = true;
        obstacles::Random random(1);
        std::vector<std::vector<std::uint8_t>> frames;
        platform.on_present = [&](const gfx::Damage&) {
            if (std::count(platform.pauses.begin(), platform.pauses.end(), 1u) > 0) {
                // Below the marks' corner, where G's mark shows.
                const std::vector<std::uint8_t> all = harness::snapshot(harness::screen());
                frames.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(all.size() / 6),
                                    all.end());
            }
        };
        platform.on_drain = [&](int drain) {
            platform.pauses.clear();
            platform.held.space = drain < 40;
            platform.presses.ghost = hidden_by_g && drain == 1;
            platform.quit = frames.size() >= 60;
        };
        app::Screen_hooks hooks;
        hooks.ghost = ghost;
        hooks.ghost_run = &sent;
        app::run_screens(platform, harness::assets(), random, {}, "best_score.txt", hooks);
        EXPECT_FALSE(fs::exists("best_run.txt"));
        return frames;
    };
    const auto plain = play_frames(false, false);
    const auto with_ghost = play_frames(true, false);
    const auto hidden = play_frames(true, true);
    ASSERT_EQ(plain.size(), with_ghost.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        differ += plain[i] != with_ghost[i];
    }
    // Where the two characters part.
    EXPECT_GT(differ, plain.size() / 2) << "the ghost was not drawn";
    EXPECT_TRUE(hidden == plain) << "G did not hide it";
}

} // namespace

// The key that ends a replay starts nothing: the title comes back and waits for a press that
// begins there, whether that key was a tap or is still held, as a pad's A is.
TEST(Screen_loop, the_key_that_ends_a_replay_leaves_the_title_waiting_for_a_new_press) {
    for (const int held_for : {1, 30}) {
        SCOPED_TRACE("SPACE held for " + std::to_string(held_for) + " drains");
        harness::In_scratch_dir cwd;
        harness::write_file("best_score.txt", "7");
        harness::write_file("best_run.txt", store::text_of(best_of_seven()));
        harness::Scripted_platform platform;
        obstacles::Random random(1);
        constexpr int stop_at = 13;
        const int fresh_press = stop_at + held_for + 10;
        int played_before = 0;
        int played_after = 0;
        platform.on_drain = [&](int drain) {
            platform.presses.replay = drain == 3;
            if (drain == stop_at) {
                platform.presses.key = 1;
                platform.held.space = true;
            }
            if (drain == stop_at + held_for || drain == fresh_press + 1) {
                platform.held.space = false;
            }
            if (drain == fresh_press) {
                platform.held.space = true;
            }
            platform.quit = drain == fresh_press + 10;
        };
        const auto watch = [&](const play::Game&) {
            ++(platform.drains < fresh_press ? played_before : played_after);
        };
        app::run_screens(platform, harness::assets(), random, watch);
        EXPECT_EQ(played_before, 0) << "a game started with the key that ended the replay";
        EXPECT_GT(played_after, 0) << "a new press on the title started no game";
    }
}

// R, or G turning the ghost on, where the best run cannot be shown says why on the title, low
// on the screen, clear of the title's two lines, for a few seconds; the run and the best score
// stay as they were, and stderr has the details.
TEST(Screen_loop, a_best_run_that_cannot_be_shown_is_said_on_the_title) {
    store::Run earlier = best_of_seven();
    earlier.rules = 1;
    const struct {
        const char* name;
        std::optional<std::string> run; // none: no file
        const char* best;
        bool on_stderr;
    } cases[] = {
        {"no run kept", std::nullopt, "7", false},
        {"not a run", "not a run\n", "7", true},
        {"not the best score's", store::text_of(best_of_seven()), "8", true},
        {"kept by an earlier version", store::text_of(earlier), "7", true},
    };
    const gfx::Font& font = harness::assets().font;
    const int line_h = TTF_FontHeight(font.get());
    const SDL_Rect title_lines[] = {
        {3, 150, gfx::text_width(font, "Touch space to") + 2, line_h},
        {3, 300, gfx::text_width(font, "continue") + 2, line_h},
    };
    std::vector<std::vector<std::uint8_t>> said;
    for (const auto& c : cases) {
        for (const bool by_g : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (by_g ? ", G" : ", R"));
            harness::In_scratch_dir cwd;
            harness::write_file("best_score.txt", c.best);
            if (c.run) {
                harness::write_file("best_run.txt", *c.run);
            }
            Cerr_text err;
            harness::Scripted_platform platform;
            obstacles::Random random(1);
            std::vector<std::vector<std::uint8_t>> frames;
            platform.on_present = [&](const gfx::Damage&) {
                frames.push_back(harness::snapshot(harness::screen()));
            };
            std::size_t replayed = 0;
            platform.on_drain = [&](int drain) {
                replayed += static_cast<std::size_t>(
                    std::count(platform.pauses.begin(), platform.pauses.end(), 1u));
                platform.pauses.clear();
                (by_g ? platform.presses.ghost : platform.presses.replay) = drain == 3;
                platform.quit = drain == 400;
            };
            app::run_screens(platform, harness::assets(), random);
            EXPECT_EQ(replayed, 0u);
            ASSERT_EQ(frames.size(), 400u);
            const std::vector<std::uint8_t>& title = frames[2];
            const std::vector<std::uint8_t>& now = frames[3];
            // Where the frame after the press differs from the title before it.
            const int bytes = harness::screen()->format->BytesPerPixel;
            bool low = false;
            bool on_a_line = false;
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (now[i] == title[i]) {
                    continue;
                }
                const SDL_Point p{static_cast<int>(i / bytes) % 1000,
                                  static_cast<int>(i / bytes) / 1000};
                low = low || p.y >= 450;
                for (const SDL_Rect& line : title_lines) {
                    on_a_line = on_a_line || SDL_PointInRect(&p, &line);
                }
            }
            EXPECT_TRUE(low) << "nothing said low on the screen";
            EXPECT_FALSE(on_a_line) << "what is said touches a line of the title";
            EXPECT_TRUE(frames.back() == title) << "still said after six seconds";
            if (!by_g) {
                said.push_back(now);
            }
            EXPECT_EQ(harness::content_of("best_score.txt"), c.best);
            if (c.run) {
                EXPECT_EQ(harness::content_of("best_run.txt"), *c.run);
            } else {
                EXPECT_FALSE(fs::exists("best_run.txt"));
            }
            EXPECT_EQ(err.text().find("best_run.txt") != std::string::npos, c.on_stderr)
                << err.text();
        }
    }
    // Each says its own reason.
    for (std::size_t i = 0; i < said.size(); ++i) {
        for (std::size_t j = i + 1; j < said.size(); ++j) {
            EXPECT_FALSE(said[i] == said[j]) << cases[i].name << " and " << cases[j].name;
        }
    }
}

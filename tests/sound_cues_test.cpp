#include "app/screen_loop.h"
#include "autopilot.h"
#include "harness.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "play/game.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using play::Cue;
using Heard = harness::Scripted_platform::Heard;

// Keeps the order of hearing and any repeats, so a cue sounded twice in a frame shows up as two
// entries.
std::vector<std::size_t> frames_of(const std::vector<Heard>& heard, Cue cue) {
    std::vector<std::size_t> frames;
    for (const Heard& h : heard) {
        if (h.cue == cue) {
            frames.push_back(h.frame);
        }
    }
    return frames;
}

// What each play frame left, as the player sees it, to hold the cues against.
struct Watch {
    // One entry for each frame in which the score rose, however much it rose; the test later
    // requires as many entries as points, so each rise must be of one.
    std::vector<std::size_t> scored;
    std::vector<std::size_t> hit;
    // A rocket (its wave, its place in it) whose sign showed, or which entered, first in a frame.
    std::map<std::pair<const void*, std::size_t>, std::size_t> warned;
    std::map<std::pair<const void*, std::size_t>, std::size_t> entered;
    // A laser wave's first frame, and the first in which it fires.
    std::map<const void*, std::size_t> charged;
    std::map<const void*, std::size_t> fired;
    // Score and death as of the previous frame, against which see() detects a change. They start
    // as a new game does, so a Watch has to begin with its game.
    int score = 0;
    bool dead = false;
    // Zero stands for not yet seen, which works because title frames come before play.
    std::size_t first_play = 0;
    std::size_t last_play = 0;

    // Call it once after each play frame, with rising frame numbers: emplace leaves an existing
    // entry alone, so the maps hold the first frame of each event only because earlier frames come
    // first.
    void see(const play::Game& game, std::size_t frame) {
        if (first_play == 0) {
            first_play = frame;
        }
        last_play = frame;
        const obstacles::Constants& c = game.constants;
        if (game.counter.value > score) {
            scored.push_back(frame);
        }
        score = game.counter.value;
        if (game.player.dead && !dead) {
            hit.push_back(frame);
        }
        dead = game.player.dead;
        const obstacles::Mode* mode = game.mode.get();
        if (const auto* wave = dynamic_cast<const obstacles::Mode_rocket*>(mode)) {
            for (std::size_t i = 0; i < wave->rockets.size(); ++i) {
                const double x = wave->rockets[i].x;
                // The sign belongs to a rocket still beyond the right edge but within warning
                // distance. With a window 1000 wide and a distance of 300, a rocket at 1301 counts
                // as neither, at 1300 as warned and at 1000 as entered.
                if (x > c.width_window && x <= c.width_window + c.distance_warning_rocket) {
                    warned.emplace(std::pair{mode, i}, frame);
                }
                if (x <= c.width_window) {
                    entered.emplace(std::pair{mode, i}, frame);
                }
            }
        } else if (const auto* lasers = dynamic_cast<const obstacles::Mode_laser*>(mode)) {
            charged.emplace(mode, frame);
            // The front laser speaks for the whole wave, so the wave must hold at least one.
            if (lasers->lasers.front().x <= c.distance_effective_laser) {
                fired.emplace(mode, frame);
            }
        }
    }
};

// Repeats are kept: two rockets first warned in frame 40 give {40, 40}. distinct() reduces that to
// {40}, as rockets that change together share one cue.
template <class Map> std::multiset<std::size_t> frames_in(const Map& map) {
    std::multiset<std::size_t> frames;
    for (const auto& [key, frame] : map) {
        frames.insert(frame);
    }
    return frames;
}

std::multiset<std::size_t> as_set(const std::vector<std::size_t>& frames) {
    return {frames.begin(), frames.end()};
}

std::set<std::size_t> distinct(const std::multiset<std::size_t>& frames) {
    return {frames.begin(), frames.end()};
}

TEST(Sound_cues, AWholeGameSoundsEachChangeInTheFrameItHappens) {
    harness::In_scratch_dir cwd;
    autopilot::Autoplay play(10);
    // Through a rocket, a wall and a laser wave, then dead in the next; then a game lost at once,
    // below the first one's score.
    play.give_up_after = [](int index) { return index == 0 ? 3 : 0; };
    play.stop = [](const std::vector<autopilot::Game_record>& played) {
        return played.size() >= 2;
    };
    std::vector<Watch> watches(1);
    play.after_frame = [&](const play::Game& game) {
        if (play.games.size() > watches.size()) {
            watches.emplace_back();
        }
        // The count of drains already includes this frame's, so one less gives the number counted
        // from zero that Heard::frame uses.
        watches.back().see(game, static_cast<std::size_t>(play.platform.drains) - 1);
    };
    obstacles::Random random(20240611);
    play.run(harness::screen(), harness::assets(), random);
    ASSERT_EQ(play.games.size(), 2u);
    // The new_best check below needs this: a better second game would sound that cue again.
    ASSERT_GT(play.games[0].score, play.games[1].score);
    ASSERT_GE(play.games[0].modes_survived, 3);

    // Up to the second game-over screen: the third game was asked to stop in its first frame.
    std::vector<Heard> heard;
    // Without this cut the third game's start cue would be counted too.
    for (const Heard& h : play.platform.heard) {
        if (h.frame <= watches[1].last_play + 1) {
            heard.push_back(h);
        }
    }
    const std::vector<std::size_t> starts = frames_of(heard, Cue::start);
    const std::vector<std::size_t> overs = frames_of(heard, Cue::game_over);
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(overs.size(), 2u);
    std::vector<std::size_t> scored, hit;
    std::multiset<std::size_t> warned, entered, charged, fired;
    for (std::size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        const Watch& w = watches[g];
        // The title's last frame, then the game; the game-over screen's first frame.
        EXPECT_EQ(starts[g] + 1, w.first_play);
        EXPECT_EQ(overs[g], w.last_play + 1);
        EXPECT_EQ(w.hit.size(), 1u);
        EXPECT_EQ(static_cast<int>(w.scored.size()), play.games[g].score);
        scored.insert(scored.end(), w.scored.begin(), w.scored.end());
        hit.insert(hit.end(), w.hit.begin(), w.hit.end());
        // Repeats are dropped within each game's map before the frames are pooled.
        const auto add = [](std::multiset<std::size_t>& all, const auto& map) {
            for (const std::size_t f : distinct(frames_in(map))) {
                all.insert(f);
            }
        };
        add(warned, w.warned);
        add(entered, w.entered);
        add(charged, w.charged);
        add(fired, w.fired);
    }
    // Points and hits were appended in time order and can be compared as vectors. The wave events
    // come from maps ordered by address, not by time, so they are compared as sorted multisets.
    EXPECT_EQ(frames_of(heard, Cue::point), scored);
    EXPECT_EQ(frames_of(heard, Cue::hit), hit);
    EXPECT_EQ(as_set(frames_of(heard, Cue::warning)), warned);
    EXPECT_EQ(as_set(frames_of(heard, Cue::launch)), entered);
    EXPECT_EQ(as_set(frames_of(heard, Cue::charge)), charged);
    EXPECT_EQ(as_set(frames_of(heard, Cue::firing)), fired);
    // Guards against an empty match: two empty sets would also be equal.
    EXPECT_FALSE(charged.empty());
    EXPECT_GT(warned.size(), 5u);
    // Only the first game beat the best score (none was kept before it).
    EXPECT_EQ(frames_of(heard, Cue::new_best), std::vector<std::size_t>{overs[0]});
    // Within a frame, in the order the frame's steps make them.
    for (std::size_t i = 1; i < heard.size(); ++i) {
        EXPECT_LE(heard[i - 1].frame, heard[i].frame);
    }
}

// The real screen loop from a fixed seed: SPACE on the third title frame, then the character
// idles until a rocket hits it; the game-over screen waits, as Z is never held.
struct Idle_run {
    Idle_run() { platform.present_cost = 10; }
    void run(const std::function<void(int drain)>& script) {
        platform.on_drain = [&](int drain) {
            platform.held.space = drain == 2;
            script(drain);
            platform.quit = platform.quit || drain >= 5000;
        };
        app::Screen_hooks hooks;
        hooks.keep_sound = [this](bool on) { kept.push_back(on); };
        app::run_screens(platform, harness::assets(), random, {}, "best_score.txt", hooks);
    }
    harness::In_scratch_dir cwd;
    harness::Scripted_platform platform;
    obstacles::Random random{20240611};
    std::vector<bool> kept;
};

TEST(Sound_cues, MStopsThemOnAnyScreenAndBringsThemBack) {
    Idle_run loud;
    loud.run([&](int drain) { loud.platform.quit = drain == 3000; });
    ASSERT_FALSE(frames_of(loud.platform.heard, Cue::game_over).empty());
    ASSERT_GT(loud.platform.heard.size(), 4u);

    struct Case {
        const char* name;
        std::vector<int> m_at; // drains at which M is pressed
        std::vector<bool> kept;
    };
    const int mid = static_cast<int>(loud.platform.heard[4].frame);
    ASSERT_GT(mid, 10);
    const Case cases[] = {
        {"off on the title screen", {1}, {false}},
        {"off, then on again mid-game", {1, mid}, {false, true}},
        {"twice in one drain", {1, 1}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Idle_run run;
        run.run([&](int drain) {
            for (const int at : c.m_at) {
                run.platform.presses.sound += at == drain;
            }
            run.platform.quit = drain == 3000;
        });
        EXPECT_EQ(run.kept, c.kept);
        EXPECT_EQ(run.platform.switches, c.kept);
        std::vector<Heard> expected;
        const bool on_at_end = c.kept.back();
        for (const Heard& h : loud.platform.heard) {
            // From the frame after the press that turned sound back on.
            if (c.kept == std::vector<bool>{true} ||
                (on_at_end && h.frame >= static_cast<std::size_t>(c.m_at.back()))) {
                expected.push_back(h);
            }
        }
        EXPECT_EQ(run.platform.heard, expected);
        EXPECT_EQ(frames_of(run.platform.heard, Cue::game_over).empty(), !on_at_end);
    }
}

TEST(Sound_cues, TheMarkShowsForASecondInTheCornerAndLeavesTheScreenAsItWas) {
    const gfx::Sprite& mark = harness::assets().sound_off;
    Idle_run run;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint64_t> times;
    std::vector<gfx::Damage> damage;
    run.platform.on_present = [&](const gfx::Damage& d) {
        frames.push_back(harness::snapshot(harness::screen()));
        times.push_back(run.platform.now);
        damage.push_back(d);
    };
    run.run([&](int drain) {
        run.platform.held.space = false;
        run.platform.presses.sound = drain == 3;
        run.platform.quit = drain == 90;
    });
    const std::uint64_t pressed = times[2];
    SDL_Surface* screen = harness::screen();
    const int bpp = screen->format->BytesPerPixel;
    const int row = screen->w * bpp;
    // Where the mark may draw: the top-right corner.
    const SDL_Rect corner{screen->w - mark.width() - 20, 0, mark.width() + 20, mark.height() + 20};
    int shown = 0;
    for (std::size_t f = 3; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        const bool up = times[f] - pressed < 1100;
        if (times[f] - pressed < 900) {
            ++shown;
            EXPECT_NE(frames[f], frames[0]);
        } else if (!up) {
            EXPECT_EQ(frames[f], frames[0]) << "the mark stayed";
        }
        for (std::size_t i = 0; i < frames[f].size(); ++i) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(row)) / bpp;
            const int y = static_cast<int>(i / static_cast<std::size_t>(row));
            if (frames[f][i] != frames[0][i]) {
                ASSERT_TRUE(x >= corner.x && y < corner.y + corner.h)
                    << "changed outside the corner at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(shown, 40);
}

// At start the title says what the player will not hear: for a second that sound was left off,
// for three that there is no sound device, the words beside the mark; M with no device says it
// again. With sound on a device, no mark at all until M.
TEST(Sound_cues, TheMarkSaysAtStartWhatWillNotBeHeard) {
    const struct {
        const char* name;
        bool on;
        bool device;
        std::uint64_t shown_ms; // at start, and after M where there is no device
        bool words;
    } cases[] = {
        {"sound on", true, true, 0, false},
        {"sound left off", false, true, 1000, false},
        {"no sound device", true, false, 3000, true},
        {"sound left off and no sound device", false, false, 3000, true},
    };
    const gfx::Sprite& mark = harness::assets().sound_off;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Idle_run run;
        run.platform.no_sound_device = !c.device;
        run.platform.set_sound_on(c.on, false);
        // The band along the top, where the mark and its words go.
        SDL_Surface* screen = harness::screen();
        const int row = screen->w * screen->format->BytesPerPixel;
        std::vector<std::vector<std::uint8_t>> frames;
        std::vector<std::uint64_t> times;
        run.platform.on_present = [&](const gfx::Damage&) {
            std::vector<std::uint8_t> band = harness::snapshot(screen);
            band.resize(static_cast<std::size_t>(row) * (mark.height() + 30));
            frames.push_back(std::move(band));
            times.push_back(run.platform.now);
        };
        std::uint64_t pressed = 0;
        run.run([&](int drain) {
            run.platform.held.space = false;
            if (drain == 200) {
                run.platform.presses.sound = 1;
                pressed = run.platform.now;
            }
            run.platform.quit = drain == 400;
        });
        ASSERT_GT(times.back(), pressed + 3200);
        const std::size_t mark_left = static_cast<std::size_t>((screen->w - mark.width() - 20) *
                                                               screen->format->BytesPerPixel);
        const std::vector<std::uint8_t>& plain = frames.back();
        bool words = false;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(times[f]);
            const std::uint64_t t = times[f];
            const bool at_start = t + 100 < c.shown_ms;
            const bool after_m = t > pressed && t - pressed + 100 < 1000;
            const bool after_m_no_device = !c.device && t > pressed && t - pressed + 100 < 3000;
            if (at_start || after_m || after_m_no_device) {
                EXPECT_NE(frames[f], plain);
            } else if (!(t + 100 >= c.shown_ms && t < c.shown_ms + 100) && t <= pressed) {
                EXPECT_EQ(frames[f], plain) << "the mark stayed";
            }
            for (std::size_t at = 0; at < plain.size(); at += static_cast<std::size_t>(row)) {
                words = words || !std::equal(plain.begin() + at, plain.begin() + at + mark_left,
                                             frames[f].begin() + at);
            }
        }
        EXPECT_EQ(words, c.words);
    }
}

} // namespace

#include "app/screen_loop.h"
#include "autopilot.h"
#include "harness.h"
#include "play/game.h"
#include "screens/keys.h"
#include "store/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using autopilot::Autoplay;
using play::Cue;

// The picture but for the corner where a replay says it is one.
std::vector<std::uint8_t> without_mark(std::vector<std::uint8_t> pixels, SDL_Surface* screen) {
    const int bytes = screen->format->BytesPerPixel;
    for (int y = 0; y < 45; ++y) {
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * screen->w * bytes,
                    120 * bytes, std::uint8_t{0});
    }
    return pixels;
}

// The cues of the first game's play: after the title's, up to its game over.
std::vector<Cue> play_cues(const std::vector<harness::Scripted_platform::Heard>& heard) {
    std::vector<Cue> cues;
    for (const auto& h : heard) {
        if (h.cue == Cue::game_over) {
            break;
        }
        if (h.cue != Cue::start) {
            cues.push_back(h.cue);
        }
    }
    return cues;
}

// A game that sets a new best is kept beside it, and played again from that file it comes to the
// same score, the same last picture and the same sounds, whatever its steps were, frame by frame.
TEST(Replay, a_kept_run_plays_again_to_the_same_score_picture_and_sounds) {
    for (const std::uint64_t seed : {4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        harness::In_scratch_dir inside;
        obstacles::Random random(seed);
        Autoplay play(10);
        // Steps as uneven as real frames: from 3 to 17 ms.
        int presents = 0;
        play.platform.on_present = [&](const gfx::Damage&) {
            play.platform.present_cost = static_cast<std::uint64_t>(2 + (presents++ * 7) % 15);
        };
        play.give_up_after = [&](int) { return static_cast<int>(seed); };
        play.stop = [](const std::vector<autopilot::Game_record>&) { return true; };
        std::vector<std::uint8_t> last;
        std::size_t frames_played = 0;
        // The game's last frame; the stop comes after a frame of the next game.
        play.after_frame = [&](const play::Game& game) {
            if (last.empty() && game.change_window) {
                last = harness::snapshot(harness::screen());
                frames_played = game.frames.size();
            }
        };
        play.run(harness::screen(), harness::assets(), random);
        ASSERT_EQ(play.games.size(), 1u);
        const int score = play.games[0].score;
        ASSERT_GT(score, 0);

        std::string why;
        const std::optional<store::Run> run = store::read_run("best_run.txt", why);
        ASSERT_TRUE(run) << why;
        EXPECT_EQ(run->score, score);
        EXPECT_EQ(run->frames.size(), frames_played);
        EXPECT_EQ(run->version, UPDRAFT_VERSION);
        harness::Scripted_platform again;
        again.screen = harness::screen();
        const app::Replayed replayed = app::replay_run(again, harness::assets(), *run, false);
        EXPECT_EQ(replayed.end, app::Replayed::finished);
        EXPECT_EQ(replayed.score, score);
        EXPECT_TRUE(without_mark(harness::snapshot(harness::screen()), harness::screen()) ==
                    without_mark(last, harness::screen()))
            << "the last frame differs";
        EXPECT_EQ(play_cues(again.heard).size(), play_cues(play.platform.heard).size());
        EXPECT_EQ(play_cues(again.heard), play_cues(play.platform.heard));
        EXPECT_TRUE(again.waits.empty() && again.pauses.size() == run->frames.size())
            << "not as fast as frames come";
    }
}

// Any key ends a replay but M, which switches the sound as anywhere; closing the window quits.
TEST(Replay, a_key_stops_it_and_a_close_quits) {
    const store::Run run =
        harness::played_run(1, std::vector<store::Run_frame>(20000, store::Run_frame{10, false}));
    ASSERT_LT(run.frames.size(), 20000u) << "the game did not end";
    const struct {
        const char* name;
        int key_at, sound_at, quit_at;
        app::Replayed::End end;
    } cases[] = {
        {"a key", 30, 0, 0, app::Replayed::stopped},
        {"M alone", 0, 30, 0, app::Replayed::finished},
        {"a close", 0, 0, 30, app::Replayed::quit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Scripted_platform platform;
        platform.on_drain = [&](int drain) {
            platform.presses.key = drain == c.key_at;
            platform.presses.sound = drain == c.sound_at;
            platform.quit = drain == c.quit_at;
        };
        const app::Replayed replayed = app::replay_run(platform, harness::assets(), run, true);
        EXPECT_EQ(replayed.end, c.end);
        if (c.end != app::Replayed::finished) {
            EXPECT_EQ(platform.drains, 30);
        }
        EXPECT_EQ(platform.switches, c.sound_at ? std::vector<bool>{false} : std::vector<bool>{});
    }
}

// Paused a while in the middle of each wave of a long game, by P and by the window left, the game
// goes on to the very end it has when never paused: the same score, waves and frames.
TEST(Pause_in_play, in_every_wave_a_game_ends_as_it_would_have) {
    const auto play_one = [](bool paused, std::set<autopilot::Kind>& kinds, std::size_t& waits) {
        harness::In_scratch_dir inside;
        obstacles::Random random(4);
        Autoplay play(10);
        play.give_up_after = [](int) { return 5; };
        play.stop = [](const std::vector<autopilot::Game_record>&) { return true; };
        int frames = 0;
        int wave_frames = 0;
        const play::Game* last = nullptr;
        std::optional<autopilot::Kind> kind;
        autopilot::Pauses pauses(play);
        play.after_frame = [&](const play::Game& game) {
            if (last && last != &game) {
                return;
            }
            last = &game;
            ++frames;
            const autopilot::Kind now = autopilot::kind_of(*game.mode);
            wave_frames = kind == now ? wave_frames + 1 : 0;
            kind = now;
            if (paused && wave_frames == 40) {
                kinds.insert(now);
                pauses.pause(frames % 2 == 0);
            }
        };
        play.run(harness::screen(), harness::assets(), random);
        waits = play.platform.waits.size();
        EXPECT_EQ(play.games.size(), 1u);
        return std::tuple{play.games.at(0).score, play.games.at(0).modes_survived, frames};
    };
    std::set<autopilot::Kind> none;
    std::set<autopilot::Kind> paused_in;
    std::size_t plain_waits = 0;
    std::size_t paused_waits = 0;
    const auto plain = play_one(false, none, plain_waits);
    const auto paused = play_one(true, paused_in, paused_waits);
    EXPECT_EQ(paused, plain);
    EXPECT_GE(paused_waits, plain_waits + 4 * 12) << "it never stood paused";
    EXPECT_EQ(paused_in.size(), 4u) << "not paused in every kind of wave";
}

// The pause card, for every set of words it may say: inside the picture with its margin, clear of
// the character and of what comes at it from the right at its side, its words inside it with
// their padding.
TEST(Pause_in_play, the_card_fits_its_words_and_keeps_the_character_in_sight) {
    const auto& assets = harness::assets();
    const obstacles::Constants constants;
    const int character_right = constants.character_x + assets.character[0].width();
    for (const auto kind : {play::Controls::keyboard, play::Controls::pad, play::Controls::touch}) {
        for (const bool left : {false, true}) {
            const std::string go_on = screens::go_on_keys({kind, false}, left);
            SCOPED_TRACE(go_on);
            const SDL_Rect card = play::pause_card(assets, constants, go_on);
            EXPECT_GE(card.x, character_right + play::card_margin);
            EXPECT_GE(card.y, play::card_margin);
            EXPECT_LE(card.x + card.w, constants.width_window - play::card_margin);
            EXPECT_LE(card.y + card.h, constants.height_window - play::card_margin);
            for (const auto& [font, text] :
                 {std::pair{&assets.font, std::string("Paused")}, {&assets.small_font, go_on}}) {
                EXPECT_LE(gfx::text_width(*font, text) + 2 * 24, card.w) << text;
            }
            EXPECT_GE(card.h,
                      2 * 24 + gfx::line_height(assets.font) + gfx::line_height(assets.small_font));
        }
    }
}

// Paused in the middle of each kind of wave, the card reads over it: inside its border, all that
// is not pale is its words, within their padding.
TEST(Pause_in_play, the_card_reads_over_every_wave) {
    harness::In_scratch_dir inside;
    obstacles::Random random(4);
    Autoplay play(10);
    play.give_up_after = [](int) { return 5; };
    play.stop = [](const std::vector<autopilot::Game_record>&) { return true; };
    const SDL_Rect card =
        play::pause_card(harness::assets(), obstacles::Constants{}, screens::go_on_keys({}, false));
    struct Seen {
        int ink = 0;
        std::string fault;
    };
    // What the paused picture of each wave holds on the card.
    const auto look = [&](SDL_Surface* screen) {
        Seen seen;
        for (int y = card.y + 3; y < card.y + card.h - 3; ++y) {
            for (int x = card.x + 3; x < card.x + card.w - 3; ++x) {
                const SDL_Color c = harness::colour_at(screen, x, y);
                if (std::min({c.r, c.g, c.b}) >= 180) {
                    continue;
                }
                ++seen.ink;
                const bool in_words = x >= card.x + 24 && x < card.x + card.w - 24 &&
                                      y >= card.y + 24 && y < card.y + card.h - 24;
                if (!in_words && seen.fault.empty()) {
                    seen.fault = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is dark";
                }
            }
        }
        return seen;
    };
    std::optional<autopilot::Kind> kind;
    int wave_frames = 0;
    std::optional<autopilot::Kind> pausing;
    std::size_t waits = 0;
    std::map<autopilot::Kind, Seen> paused;
    play.after_frame = [&](const play::Game& game) {
        const autopilot::Kind now = autopilot::kind_of(*game.mode);
        wave_frames = kind == now ? wave_frames + 1 : 0;
        kind = now;
        // Well into the wave, its obstacles in the window.
        if (wave_frames == 150 && !paused.count(now)) {
            play.platform.presses.pause = 1;
            pausing = now;
            waits = play.platform.waits.size();
        }
    };
    const auto inner = play.platform.on_drain;
    play.platform.on_drain = [&](int drain) {
        inner(drain);
        if (pausing && play.platform.waits.size() > waits) {
            paused[*pausing] = look(play.platform.surface());
            pausing.reset();
            play.platform.presses.pause = 1;
        }
    };
    play.run(harness::screen(), harness::assets(), random);
    ASSERT_EQ(paused.size(), 4u) << "not paused in every kind of wave";
    for (const auto& [wave, seen] : paused) {
        SCOPED_TRACE(autopilot::name_of(wave));
        EXPECT_EQ(seen.fault, "");
        EXPECT_GT(seen.ink, 1000) << "no words on the card";
    }
}

} // namespace

#pragma once

// A player for tests: reads the play screen's state before each frame and decides whether SPACE
// is held, steering the character through wall gaps, the laser opening and around rockets and
// beams. It foresees where the obstacles will be over the next three seconds and, on the grid of
// heights the character can reach frame by frame, takes the path that stays clear the longest,
// with a wide berth where one is possible.

#include "app/screen_loop.h"
#include "harness.h"
#include "obstacles/kind.h"
#include "obstacles/random.h"
#include "play/game.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace autopilot {

using obstacles::Kind;
using obstacles::kind_of;
using obstacles::name_of;

class Autopilot {
public:
    // `step_ms` is the frame time the game will be given, fixed by the scripted clock.
    explicit Autopilot(int step_ms) : step_ms_(step_ms) {}

    // Stops steering once this many waves of the game are over, so that the game ends; negative
    // to steer for ever.
    int give_up_after_modes = -1;

    // True when SPACE should be held in the coming frame. Call before every frame of one game;
    // start a new game with reset().
    bool decide(const play::Game& game);
    void reset();

    // Waves of the current game that have ended since its start.
    int modes_survived() const { return modes_survived_; }
    bool gave_up() const {
        return give_up_after_modes >= 0 && modes_survived_ >= give_up_after_modes;
    }

private:
    struct Box {
        int x0, y0, x1, y1; // the solid pixels, inclusive
    };
    const Box& solid_box(const gfx::Mask& mask);

    int step_ms_;
    int modes_survived_ = 0;
    bool seen_mode_ = false;
    Kind last_kind_ = Kind::rocket;
    std::map<const gfx::Mask*, Box> boxes_;
};

struct Game_record {
    int score = 0;
    // Waves over when the character died, and the one it died in.
    int modes_survived = 0;
    bool dead = false;
    Kind died_in = Kind::rocket;
    // Whether the autopilot had stopped steering when the character died.
    bool gave_up = false;
    std::uint64_t game_ms = 0;
};

// Games through the real screen loop on a scripted platform: SPACE on the title screen, the
// autopilot during play, Z on the game-over screen, until `stop` says so at the start of a game.
class Autoplay {
public:
    explicit Autoplay(int step_ms);

    // How many waves the autopilot steers through in game `index` (from 0); negative for all.
    std::function<int(int index)> give_up_after = [](int) { return -1; };
    // Asked as each game after the first begins, with the games played so far.
    std::function<bool(const std::vector<Game_record>& played)> stop;
    // After every frame of play, with the game as the frame left it.
    std::function<void(const play::Game& game)> after_frame;
    // When the game-over screen of a game has shown once.
    std::function<void(const Game_record& record)> after_game_over;

    void run(SDL_Surface* screen, const obstacles::Assets& assets, obstacles::Random& random);

    harness::Scripted_platform platform;
    // What the screens are told of the player's choices.
    app::Screen_hooks hooks;
    Autopilot pilot;
    std::vector<Game_record> games;

private:
    const play::Game* game_ = nullptr;
    bool in_play_frame_ = false;
    bool game_over_pending_ = false;
    bool playing_ = false;
    std::uint64_t game_start_ = 0;
};

// Pauses the games that `play` plays, for 12 drains at a time: by P, and P again to go on, or by
// the window left, back then, and SPACE or a pad button to go on three drains later.
class Pauses {
public:
    // Takes `play`'s events after its own, so make it once `play` is set up.
    explicit Pauses(Autoplay& play);
    // From the next drain on.
    void pause(bool by_key);

private:
    Autoplay& play_;
    int resume_at_ = -10;
    int left_until_ = -10;
};

// Sets `play` up for two games that between them play every kind of wave, each kind also after
// the one before it, and die in a wave: the first gives up after a whole round of the cycle, the
// second in its first wave. Every kind played is added to `kinds`.
void play_every_wave(Autoplay& play, std::set<Kind>& kinds);

// A game from `seed` flown by the autopilot, each frame `step_ms` long, headless, that gives up
// after `give_up_after_modes` waves: the run it leaves, as the screen loop keeps it.
store::Run flown_run(std::uint64_t seed, int step_ms, int give_up_after_modes);

} // namespace autopilot

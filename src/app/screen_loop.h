#pragma once

#include "obstacles/assets.h"
#include "obstacles/random.h"
#include "play/platform.h"
#include "store/run.h"

#include <filesystem>

#include <SDL.h>

#include <functional>
#include <string>

namespace play {
class Game;
}

namespace app {

// Shown every game just before each of its frames; tests watch the game and steer through it.
using Play_watcher = std::function<void(const play::Game&)>;

// What the screens are told and tell back of the player's choices.
struct Screen_hooks {
    // Keeps the choice when M switches sound on (true) or off.
    std::function<void(bool on)> keep_sound;
    // Called as each screen ends, between two frames, where a save of the choices made in it
    // may take a while.
    std::function<void()> screen_ended;
    // Whether the ghost of the best run plays along with each game at the start, and what keeps
    // the choice when G switches it.
    bool ghost = false;
    std::function<void(bool on)> keep_ghost;
    // The run whose ghost plays along, when not the best run: one the player was sent.
    const store::Run* ghost_run = nullptr;
};

// How a replay ended, and the score it came to.
struct Replayed {
    // `departed`: it went another way than the run, at a checkpoint or in its score.
    enum End { finished, departed, stopped, quit } end;
    int score;
    // Where, and what differs, for the player; empty unless departed.
    std::string departure;
};

// Why `run` cannot be played again by this version, for the player; empty when it can.
std::string unplayable(const store::Run& run);

// Plays `run` again, frame for frame as it was played: its waves from its seed, each frame's
// step and keys from its frames, the same pictures and sounds, with a mark saying it is a replay;
// it stops where it goes another way than the run.
// Paced as the run was played, unless not `paced`: then as fast as frames come. A press of any key
// but M, F11 and Alt+Enter stops it; closing the window quits. M switches sound, and
// `keep_sound`, if any, keeps the choice.
Replayed replay_run(play::Platform& platform, const obstacles::Assets& assets,
                    const store::Run& run, bool paced,
                    const std::function<void(bool on)>& keep_sound = {});

// Title, play and game-over screens, over and over, until a frame of any of them is followed by
// a request to close the window. Every frame is drawn on the platform's surface of the moment. The
// game-over screen keeps the best score in `best_score_file`, and the run that set it beside it;
// R on the title plays that run again, and with the ghost on (G on any screen), a game plays it
// along as a faint figure. M switches sound on any screen.
void run_screens(play::Platform& platform, const obstacles::Assets& assets,
                 obstacles::Random& random, const Play_watcher& watch = {},
                 const std::filesystem::path& best_score_file = "best_score.txt",
                 const Screen_hooks& hooks = {});

} // namespace app

#pragma once

// The scenes the benchmark measures: a game in the middle of the largest wave of each kind, and
// the frame that switches to such a wave, all on SDL's real surfaces.

#include "machine/sdl_platform.h"
#include "obstacles/assets.h"
#include "obstacles/kind.h"
#include "obstacles/mode.h"
#include "obstacles/random.h"
#include "play/game.h"

#include <array>
#include <cstdint>

namespace bench {

// The machine as the play screen sees it, except that the 1 ms pause inside the frame returns at
// once: the benchmark measures the frame's work, not its sleep.
class Bench_platform : public machine::Sdl_platform {
public:
    using machine::Sdl_platform::Sdl_platform;
    void pause(std::uint32_t) override {}
};

// The window and both sets of assets: the game's, and plain ones as loaded from the files.
struct Session {
    Session();
    SDL_Surface* screen() const { return window.surface(); }

    machine::Sdl_window window;
    obstacles::Assets fast;
    obstacles::Assets plain;
};

using obstacles::Kind;
using obstacles::kinds;

// Makes the window the size UPDRAFT_BENCH_WINDOW (WxH) names, if any, at the screen's top-left,
// so that the frames are measured scaled to it.
void size_window_from_environment(machine::Sdl_window& window);

// The kind whose wave comes before `kind` in the cycle.
Kind predecessor(Kind kind);

// A source of chance whose next wave of `kind` is the largest one the tuning record allows.
obstacles::Random largest_wave_random(Kind kind);

// A game on `assets` in the middle of the largest wave of `kind`: the wave's middle obstacle has
// reached the middle of the window, the earlier ones have scored, and the character hovers at its
// starting height.
class Play_scene {
public:
    Play_scene(Session& session, const obstacles::Assets& assets, Kind kind);
    Play_scene(const Play_scene&) = delete;
    Play_scene& operator=(const Play_scene&) = delete;

    // Moves every obstacle left and the character down by one real frame's step, or back again,
    // without updating the game: drawn, the frame changes what a moving frame changes, while the
    // scene stays the same from one pair of iterations to the next.
    void sway(bool forth);

    Bench_platform platform;
    obstacles::Random random;
    play::Game game;

    // About the time step of a real play frame: its two pauses and its work.
    static constexpr int frame_ms = 4;

private:
    double obstacle_step_;
};

// Gives the game a finished wave of the kind before `kind`, moved as the play screen moves it until
// it ended, and arranges for `next` to build the game's next wave from `random_for_next`, so that
// the game's next update is the frame that switches waves.
void finish_wave_before(Play_scene& scene, const obstacles::Assets& assets, Kind kind,
                        obstacles::Mode_maker next, const obstacles::Random& random_for_next);

} // namespace bench

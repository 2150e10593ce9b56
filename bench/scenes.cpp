/*
 * Brings a game to a chosen moment by stepping its waves through their own updates, so a benchmark
 * draws states that play can reach. A Session supplies the window and assets from which a
 * Play_scene is built. The scene picks a seed that gives the largest wave and steps it to its
 * middle; sway then shifts it to and fro, while finish_wave_before swaps in another wave and runs
 * that to its end.
 */
#include "scenes.h"

#include "machine/window_size.h"
#include "obstacles/beam.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// largest_wave_random picks seeds by these bounds, while the waves are built from game.constants,
// so both must hold the same values for a seed to give the largest wave.
const obstacles::Constants tuning;

// Moves every obstacle of the wave by `time` ms, as the play screen does, and lets the wave judge
// its end.
void step(obstacles::Mode& mode, obstacles::Counter& counter, double player_y,
          const obstacles::Constants& constants, int time) {
    for (obstacles::Obstacle* obstacle : mode.obstacles) {
        obstacle->update(counter, player_y, constants, time);
    }
    mode.update();
}

} // namespace

// The window comes first because both loads read the pixel format of its surface.
Session::Session()
    : window(tuning.width_window, tuning.height_window),
      fast(obstacles::load_assets(*window.surface()->format, obstacles::Drawing::fast)),
      plain(obstacles::load_assets(*window.surface()->format, obstacles::Drawing::plain)) {
    size_window_from_environment(window);
}

void size_window_from_environment(machine::Sdl_window& window) {
    const char* asked = std::getenv("UPDRAFT_BENCH_WINDOW");
    if (!asked) {
        return;
    }
    const std::optional<machine::Size> size = machine::size_from(asked, {1, 1}, {16384, 16384});
    if (!size) {
        throw std::runtime_error(std::string("UPDRAFT_BENCH_WINDOW is not WxH: ") + asked);
    }
    SDL_SetWindowPosition(window.get(), 0, 0);
    SDL_SetWindowSize(window.get(), size->w, size->h);
    // The new size may show only after events are pumped, so it is polled up to 100 times, 20 ms
    // apart: about two seconds before giving up.
    for (int i = 0; i < 100; ++i) {
        SDL_PumpEvents();
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        if (w == size->w && h == size->h) {
            return;
        }
        SDL_Delay(20);
    }
    throw std::runtime_error(std::string("the window did not become ") + asked);
}

Kind predecessor(Kind kind) {
    // Adding the size before taking 1 keeps the unsigned index from passing below zero: with four
    // kinds, index 0 gives (0 + 4 - 1) % 4 = 3.
    return kinds[(static_cast<std::size_t>(kind) + kinds.size() - 1) % kinds.size()];
}

obstacles::Random largest_wave_random(Kind kind) {
    // Every wave but the laser one draws its size first; lasers always fill every row but the gap.
    int lo = 0;
    int hi = 0;
    switch (kind) {
    case Kind::rocket:
        lo = tuning.nb_min_rocket;
        hi = tuning.nb_max_rocket;
        break;
    case Kind::wall:
        lo = tuning.nb_min_wall;
        hi = tuning.nb_max_wall;
        break;
    case Kind::laser:
        return obstacles::Random(1);
    case Kind::beam:
        lo = tuning.nb_min_beam;
        hi = tuning.nb_max_beam;
        break;
    }
    // The seed is returned in a fresh Random, since trial has already spent the draw that sets the
    // wave's size.
    for (std::uint64_t seed = 1;; ++seed) {
        obstacles::Random trial(seed);
        if (trial.between(lo, hi) == hi) {
            return obstacles::Random(seed);
        }
    }
}

Play_scene::Play_scene(Session& session, const obstacles::Assets& assets, Kind kind)
    : platform(session.window), random(largest_wave_random(Kind::rocket)),
      game(platform, assets, random) {
    // For rockets the wave the game made from the member random stays; for another kind it is
    // replaced before any step.
    if (kind != Kind::rocket) {
        obstacles::Random wave_random = largest_wave_random(kind);
        game.mode = obstacles::maker_of(kind)(game.constants, assets, wave_random);
    }
    const auto& list = game.mode->obstacles;
    const obstacles::Obstacle& middle = *list[list.size() / 2];
    while (middle.x > game.constants.width_window / 2.0) {
        step(*game.mode, game.counter, game.player.y, game.constants, 5);
    }
    if (game.mode->end) {
        throw std::logic_error("the wave ended before its middle");
    }
    const obstacles::Constants& c = game.constants;
    // Indexed by the value of Kind, so the order here must follow the enumeration.
    const double speed[] = {c.speed_rocket, c.speed_wall, c.speed_laser, c.speed_beam};
    obstacle_step_ = speed[static_cast<std::size_t>(kind)] * frame_ms;
}

void Play_scene::sway(bool forth) {
    const double sign = forth ? 1 : -1;
    for (obstacles::Obstacle* obstacle : game.mode->obstacles) {
        obstacle->x -= sign * obstacle_step_;
    }
    game.player.y += sign * game.constants.gravity * frame_ms;
}

void finish_wave_before(Play_scene& scene, const obstacles::Assets& assets, Kind kind,
                        obstacles::Mode_maker next, const obstacles::Random& random_for_next) {
    play::Game& game = scene.game;
    obstacles::Random random(7);
    game.mode = obstacles::maker_of(predecessor(kind))(game.constants, assets, random);
    // Its points go elsewhere, so that the score, and the rendered text, stay as they were.
    obstacles::Counter passed;
    while (!game.mode->end) {
        step(*game.mode, passed, game.player.y, game.constants, 200);
    }
    game.mode->next_mode = next;
    scene.random = random_for_next;
}

} // namespace bench

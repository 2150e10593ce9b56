#include "play/game.h"

#include "obstacles/rocket.h"

#include <string>

namespace play {

Game::Game(Platform& platform, const obstacles::Assets& assets, obstacles::Random& random)
    : player(constants.character_x, constants.height_window / 2.0, assets),
      mode(obstacles::make_mode<obstacles::Mode_rocket>(constants, assets, random)),
      platform_(platform), assets_(assets), random_(random),
      background_(assets.edge_pavement, assets.main_pavement) {}

void Game::update(SDL_Surface* screen, int time_loop) {
    if (platform_.check_input().space && !player.dead) {
        player.up = 1;
    }
    platform_.pause(1);
    // The frame shows the world as the previous frame left it; only the character's sprite
    // already answers this frame's SPACE.
    display(screen, time_loop);
    if (mode->end) {
        // A new wave stands still in its first frame: nothing moves or scores.
        mode = mode->next_mode(mode->next_constants, assets_, random_);
    } else {
        for (obstacles::Obstacle* obstacle : mode->obstacles) {
            obstacle->update(counter, player.y, constants, time_loop);
        }
        mode->update();
    }
    player.update(constants, time_loop);
    check_collisions(time_loop);
}

void Game::display(SDL_Surface* screen, int time) {
    const gfx::Canvas canvas = damage_.begin(screen);
    background_.draw(canvas, obstacles::tiling(constants));
    for (const obstacles::Obstacle* obstacle : mode->obstacles) {
        obstacle->display(canvas, constants);
    }
    player.display(canvas, constants, time);
    score_.draw(canvas, assets_.font, std::to_string(counter.value), constants.counter_x,
                constants.counter_y);
    damage_.finish(screen->w, screen->h);
    platform_.present(damage_);
}

void Game::check_collisions(int time) {
    // Every pair is tested every frame, also after a hit: a repeated hit only kills again.
    for (const obstacles::Obstacle* obstacle : mode->obstacles) {
        for (int i = 0; i < obstacle->pair_count(); ++i) {
            const obstacles::Collision_pair pair = obstacle->pair(i);
            if (gfx::overlap(*pair.mask, *player.mask, player.rect.x - pair.rect.x,
                             player.rect.y - pair.rect.y)) {
                player.dead = true;
            }
        }
    }
    if (player.dead && player.at_floor_line(constants, time)) {
        change_window = true;
    }
}

} // namespace play

#pragma once

#include "gfx/background.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "obstacles/mode.h"
#include "obstacles/random.h"
#include "play/character.h"
#include "play/platform.h"

#include <memory>

namespace play {

using obstacles::Counter;

// The play screen: one game, from the first rocket wave until the dead character lies at the
// floor line.
class Game {
public:
    Game(Platform& platform, const obstacles::Assets& assets, obstacles::Random& random);

    // One frame over `time_loop` ms, the measured length of the previous frame.
    void update(SDL_Surface* screen, int time_loop);
    void display(SDL_Surface* screen, int time);
    void check_collisions(int time);

    bool change_window = false;
    Constants constants;
    Character player;
    std::unique_ptr<obstacles::Mode> mode;
    Counter counter;

private:
    gfx::Damage damage_;
    Platform& platform_;
    const obstacles::Assets& assets_;
    obstacles::Random& random_;
    gfx::Background background_;
    gfx::Text_line score_;
};

} // namespace play

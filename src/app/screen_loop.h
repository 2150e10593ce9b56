#pragma once

#include "obstacles/assets.h"
#include "obstacles/random.h"
#include "play/platform.h"

#include <SDL.h>

namespace app {

// Title, play and game-over screens, over and over, until a frame of any of them is followed by
// a request to close the window.
void run_screens(play::Platform& platform, SDL_Surface* screen, const obstacles::Assets& assets,
                 obstacles::Random& random);

} // namespace app

#pragma once

#include "play/platform.h"

#include <string>

namespace screens {

// The title's line of keys, named for what the player plays with: how to play, how to watch the
// best run when there is one to show (`run_shown`), then the ghost, the sound and fullscreen.
std::string title_keys(const play::Controls& controls, bool run_shown);

// What goes on with a game paused by a pause key, and, once the window left (`left`) is back,
// also by the other keys.
std::string go_on_keys(const play::Controls& controls, bool left);

} // namespace screens

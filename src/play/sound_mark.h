#pragma once

#include "gfx/damage.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"

namespace play {

// For a second after sound is switched, a small mark in the top-right corner says whether it is
// now on or off; otherwise nothing.
void draw_sound_mark(gfx::Canvas canvas, Platform& platform, const obstacles::Assets& assets,
                     const obstacles::Constants& constants);

} // namespace play

#pragma once

#include "gfx/damage.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"

namespace play {

// While the platform has the mark up, a small mark in the top-right corner says whether sound is
// on or off, or that there is no sound device; otherwise nothing.
void draw_sound_mark(gfx::Canvas canvas, Platform& platform, const obstacles::Assets& assets,
                     const obstacles::Constants& constants);

} // namespace play

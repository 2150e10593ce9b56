#pragma once

#include "gfx/damage.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"

namespace play {

// What the platform has up, drawn over a screen: the mark in the top-right corner, which says
// whether sound is on or off, or that there is no sound device, or whether the ghost is shown;
// and the line low on the screen, on `said`, which the drawing screen keeps.
void draw_marks(gfx::Canvas canvas, Platform& platform, const obstacles::Assets& assets,
                const obstacles::Constants& constants, gfx::Text_line& said);

} // namespace play

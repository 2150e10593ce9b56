#pragma once

// The game as it would be written literally, kept here as the baseline the fast way is measured
// against: every frame drawn from scratch, every obstacle reading its own files, every overlap
// tested pixel by pixel.

#include "gfx/mask.h"
#include "gfx/sdl_handles.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/mode.h"
#include "play/game.h"
#include "scenes.h"

namespace bench {

// One play frame the literal way: white fill, the 120 tiles one by one, each obstacle and the
// character drawing themselves with plain sprites, the score rendered anew; then the world moves
// as in the game's own frame. `game` must play on `plain` assets.
void literal_update(play::Game& game, play::Platform& platform, SDL_Surface* screen,
                    const obstacles::Assets& plain, int time);

// One play frame as a straightforward program tuned the usual ways draws it: the background
// composed once and copied whole, keyed sprites run-length encoded, the score rendered only when
// it changes, and the whole window presented; then the world moves as in the game's own frame.
class Tuned_frame {
public:
    void update(play::Game& game, play::Platform& platform, SDL_Surface* screen,
                const obstacles::Assets& assets, int time);

private:
    gfx::Surface_ptr background_;
    gfx::Text_line score_;
};

// Builds a wave of `kind` whose every obstacle reads, converts and keys its own image files and
// builds its own masks, as if nothing were shared.
obstacles::Mode_maker own_files_maker(Kind kind);

// The overlap rule checked pixel by pixel: every pixel of `a`, looked up in `b` where b covers it.
bool naive_overlap(const gfx::Mask& a, const gfx::Mask& b, int dx, int dy);

} // namespace bench

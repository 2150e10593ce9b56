#pragma once

// The check that keeps drawing only what changed honest: every frame, as drawn on the picture in
// the parts its damage list names over what the frame before left there, must be pixel for pixel
// the same frame drawn whole from its drawings. A drawing the list does not know, a part it
// leaves out, a picture trusted after it was lost or a drawing clipped otherwise than whole all
// leave pixels that differ.

#include "gfx/damage.h"
#include "gfx/sdl_handles.h"

#include <SDL.h>

#include <optional>
#include <string>

namespace harness {

// The first pixel, "(x, y)", where two surfaces of one size and format differ; none if nowhere.
std::optional<std::string> first_difference(SDL_Surface* a, SDL_Surface* b);

class Lockstep {
public:
    // Where `drawn`, on which `damage` has just finished its frame, differs from that frame
    // drawn whole; none if nowhere.
    std::optional<std::string> check(SDL_Surface* drawn, const gfx::Damage& damage);
    // The frame last drawn whole.
    SDL_Surface* whole() const { return whole_.get(); }

private:
    gfx::Surface_ptr whole_;
};

} // namespace harness

#pragma once

#include "canvas.h"
#include "sprites.h"

#include <vector>

namespace art {

// A review page: every asset on a catalogue laid over the game's own tiles, then a mock game
// screen built from them, so contrast and scale can be judged where they will be seen.
Canvas contact_sheet(const std::vector<Asset>& assets);

} // namespace art

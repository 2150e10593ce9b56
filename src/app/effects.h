#pragma once

#include "play/platform.h"
#include "sound/synth.h"

namespace app {

// The sound of each cue. Short, and each peak a small share of full scale, so that even
// max_voices at once stay within it.
sound::Recipe recipe_of(play::Cue cue);

inline constexpr int max_voices = 6;

} // namespace app

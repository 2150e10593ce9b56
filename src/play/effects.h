#pragma once

#include "play/platform.h"
#include "sound/synth.h"

#include <vector>

namespace play {

// The sound of each cue. Short, and each peak a small share of full scale, so that even
// max_voices at once stay within it.
sound::Recipe recipe_of(Cue cue);

inline constexpr int max_voices = 6;

// Every cue's recipe, in the order of the cues: the clips a sound device is opened with.
std::vector<sound::Recipe> effect_recipes();

} // namespace play

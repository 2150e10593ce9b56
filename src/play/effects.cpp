#include "play/effects.h"

namespace play {

using sound::Note;
using sound::Wave;

// Each as loud as the others, within 4 dB over its length (RMS), whatever its waves.
sound::Recipe recipe_of(Cue cue) {
    switch (cue) {
    // The start's jingle and each warning sound with a launch, which rumbles low beneath them.
    case Cue::start:
        return {{Wave::square, 0.00, 0.07, 1047, 1047, 0.086},
                {Wave::square, 0.06, 0.07, 1319, 1319, 0.086},
                {Wave::square, 0.12, 0.12, 1568, 1600, 0.086}};
    case Cue::point:
        return {{Wave::square, 0.00, 0.04, 1319, 1319, 0.087},
                {Wave::square, 0.035, 0.07, 1760, 1760, 0.087}};
    case Cue::warning:
        return {{Wave::saw, 0.00, 0.06, 1760, 1760, 0.177},
                {Wave::saw, 0.09, 0.06, 1760, 1760, 0.177}};
    case Cue::launch:
        return {{Wave::noise, 0.00, 0.25, 2000, 400, 0.082, 0.02},
                {Wave::saw, 0.00, 0.20, 220, 90, 0.049, 0.01}};
    case Cue::charge:
        return {{Wave::saw, 0.00, 0.45, 180, 720, 0.13, 0.30}};
    case Cue::firing:
        return {{Wave::square, 0.00, 0.16, 1400, 260, 0.081},
                {Wave::noise, 0.00, 0.12, 9000, 3000, 0.045}};
    case Cue::hit:
        return {{Wave::noise, 0.00, 0.22, 4000, 600, 0.077},
                {Wave::square, 0.00, 0.18, 196, 82, 0.042}};
    case Cue::game_over:
        return {{Wave::square, 0.00, 0.14, 523, 523, 0.087},
                {Wave::square, 0.13, 0.14, 392, 392, 0.087},
                {Wave::square, 0.26, 0.30, 262, 247, 0.087}};
    case Cue::new_best:
        // After the game-over tune, which it follows on the same frame.
        return {{Wave::square, 0.60, 0.08, 784, 784, 0.09},
                {Wave::square, 0.68, 0.08, 988, 988, 0.09},
                {Wave::square, 0.76, 0.08, 1175, 1175, 0.09},
                {Wave::square, 0.84, 0.25, 1568, 1568, 0.09}};
    }
    return {};
}

std::vector<sound::Recipe> effect_recipes() {
    std::vector<sound::Recipe> recipes;
    for (int i = 0; i < cue_count; ++i) {
        recipes.push_back(recipe_of(static_cast<Cue>(i)));
    }
    return recipes;
}

} // namespace play

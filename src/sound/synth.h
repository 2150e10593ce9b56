#pragma once

#include <cstdint>
#include <vector>

namespace sound {

enum class Wave { square, saw, noise };

// One voice of an effect: its pitch slides in a straight line from `from_hz` to `to_hz`, and its
// volume rises to `volume` (of full scale) over `attack` seconds, then falls to nothing by the
// end, so that a note never starts or stops with a click. Noise changes value `from_hz`..`to_hz`
// times a second.
struct Note {
    Wave wave = Wave::square;
    double start = 0; // seconds into the effect
    double length = 0.1;
    double from_hz = 440;
    double to_hz = 440;
    double volume = 0.1;
    double attack = 0.004;
};

using Recipe = std::vector<Note>;

// The effect's samples, mono, `rate` a second. Square and saw voices are band-limited, their
// jumps smoothed over a sample (polyBLEP). The same recipe always gives the same samples: only
// arithmetic, and noise from a fixed-seed shift register.
std::vector<std::int16_t> synthesize(const Recipe& recipe, int rate);

} // namespace sound

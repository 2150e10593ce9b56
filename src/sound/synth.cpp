#include "sound/synth.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

// The correction that takes a jump of 2 at phase 0 out of a naive wave, `t` its phase in [0, 1)
// and `dt` the phase it moves by a sample (polyBLEP): a naive square or saw jumps between two
// samples, which folds harmonics above half the rate back down as tones of their own.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

} // namespace

std::vector<std::int16_t> synthesize(const Recipe& recipe, int rate) {
    double end = 0;
    for (const Note& note : recipe) {
        end = std::max(end, note.start + note.length);
    }
    std::vector<double> mix(static_cast<std::size_t>(end * rate) + 1, 0.0);
    for (const Note& note : recipe) {
        const auto first = static_cast<std::size_t>(note.start * rate);
        const auto count = static_cast<std::size_t>(note.length * rate);
        const double attack = std::max(note.attack * rate, 1.0);
        double phase = 0;
        std::uint16_t lfsr = 0xACE1;
        double held = 1;
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(count);
            const double hz = note.from_hz + (note.to_hz - note.from_hz) * u;
            const double dt = std::min(hz / rate, 0.5);
            phase += hz / rate;
            const double t = phase - std::floor(phase);
            double value = 0;
            switch (note.wave) {
            case Wave::square: {
                const double half = t + 0.5 - std::floor(t + 0.5);
                value = (t < 0.5 ? 1.0 : -1.0) + blep(t, dt) - blep(half, dt);
                break;
            }
            case Wave::saw:
                value = 2 * t - 1 - blep(t, dt);
                break;
            case Wave::noise:
                while (phase >= 1) {
                    phase -= 1;
                    const unsigned bit = (lfsr ^ (lfsr >> 2) ^ (lfsr >> 3) ^ (lfsr >> 5)) & 1u;
                    lfsr = static_cast<std::uint16_t>((lfsr >> 1) | (bit << 15));
                    held = (lfsr & 1u) ? 1.0 : -1.0;
                }
                value = held;
                break;
            }
            // Up to full volume over the attack, then down to nothing by the end.
            const double at = static_cast<double>(i);
            const double rest = std::max(static_cast<double>(count) - attack, 1.0);
            const double down = at < attack ? 0 : (at - attack) / rest;
            const double envelope = at < attack ? at / attack : (1 - down) * (1 - down);
            mix[first + i] += value * note.volume * envelope;
        }
    }
    std::vector<std::int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(), [](double v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    });
    return samples;
}

} // namespace sound

#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>

namespace obstacles {

// The game's source of chance. The platform layer seeds it differently on every run; a test
// seeds it to replay the same waves.
//
// The engine's output is fixed by the language, but what a standard distribution makes of it is
// left to each library, so the numbers are made from the engine's bits by rules of our own: the
// same seed gives the same waves on every build.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // A whole number from lo to hi, both included, each as likely: the draws that would favour
    // the low remainders are drawn again.
    int between(int lo, int hi) {
        const std::uint64_t range =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
        // The largest multiple of `range` the engine reaches, less one, as 2^64 itself is out of
        // reach of the arithmetic: the draws above it are drawn again.
        const std::uint64_t last_fair = UINT64_MAX - (UINT64_MAX % range + 1) % range;
        std::uint64_t draw = engine_();
        while (draw > last_fair) {
            draw = engine_();
        }
        return static_cast<int>(static_cast<std::int64_t>(lo) +
                                static_cast<std::int64_t>(draw % range));
    }
    // A real number from lo up to hi: the engine's top 53 bits as a fraction of the interval,
    // exact in a double.
    double uniform(double lo, double hi) {
        const double fraction = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        return lo + (hi - lo) * fraction;
    }
    // A seed for a source of its own, as each game has one, so that a game can be played again.
    std::uint64_t next_seed() { return engine_(); }
    // One of a few values, each as likely.
    int pick(std::initializer_list<int> values) {
        return *(values.begin() + between(0, static_cast<int>(values.size()) - 1));
    }

private:
    std::mt19937_64 engine_;
};

} // namespace obstacles

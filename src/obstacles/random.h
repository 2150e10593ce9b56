#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>

namespace obstacles {

// The game's source of chance. The platform layer seeds it differently on every run; a test
// seeds it to replay the same waves.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // A whole number from lo to hi, both included.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    // A real number from lo up to hi.
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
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

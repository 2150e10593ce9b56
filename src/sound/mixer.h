#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sound {

// Plays clips over one another, up to a fixed number at once. It sums them as they are, so the
// clips themselves must leave the headroom: while their peaks together stay within full scale,
// nothing clips; beyond it the sum is held at full scale rather than wrapping round.
// Not thread-safe: the audio thread mixes while the caller holds the device's lock to play.
class Mixer {
public:
    explicit Mixer(std::size_t voices);

    // Starts `clip`, which must outlive its playing. With every voice busy, the one that has
    // played longest gives way. Nothing starts while muted.
    void play(std::span<const std::int16_t> clip);
    // Writes the next samples of the sum.
    void mix(std::span<std::int16_t> out);
    // Muting stops whatever is playing.
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    std::size_t playing() const;

private:
    struct Voice {
        std::span<const std::int16_t> clip;
        std::size_t at = 0;
        std::uint64_t started = 0;
    };
    std::vector<Voice> voices_;
    std::uint64_t plays_ = 0;
    bool muted_ = false;
};

} // namespace sound

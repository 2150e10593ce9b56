#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sound {

// Plays clips over one another, up to a fixed number at once. It sums them as they are, so the
// clips themselves must leave the headroom: while their peaks together stay within full scale,
// nothing clips; beyond it the sum is held at full scale rather than wrapping round. A clip
// stopped before its end fades out, as a sound cut mid-wave clicks.
// Not thread-safe: the audio thread mixes while the caller holds the device's lock to play.
class Mixer {
public:
    // How long a stopped clip takes to fade out: about 6 ms at 44.1 kHz.
    static constexpr std::size_t fade_samples = 256;

    explicit Mixer(std::size_t voices);

    // Starts `clip`, which must outlive its playing. With every voice busy, the one that has
    // played longest gives way, fading out. Nothing starts while muted.
    void play(std::span<const std::int16_t> clip);
    // Writes the next samples of the sum.
    void mix(std::span<std::int16_t> out);
    // Muting fades out whatever is playing.
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    // The clips playing, not counting those fading out.
    std::size_t playing() const;

private:
    struct Voice {
        std::span<const std::int16_t> clip;
        std::size_t at = 0;
        std::uint64_t started = 0;
        // Samples left of its fade-out; none while it plays on.
        std::size_t fade = 0;
    };
    // Hands what `voice` plays to a fading voice, and frees it.
    void fade_out(Voice& voice);

    std::vector<Voice> voices_;
    // Made at the start, so that nothing allocates on the audio thread.
    std::vector<Voice> fading_;
    std::uint64_t plays_ = 0;
    bool muted_ = false;
};

} // namespace sound

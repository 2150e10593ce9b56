/*
 * Sums 16-bit clips into an output buffer from two pools of voices, those playing and those fading
 * out. Starting a clip takes a finished voice or cuts off the oldest, and a clip cut short moves
 * to the fading pool, which frees its voice at once while its tail still sounds. A voice counts as
 * finished when its position reaches its clip's size, so an empty one is free from the start.
 */
#include "sound/mixer.h"

#include <algorithm>

namespace sound {

Mixer::Mixer(std::size_t voices) : voices_(voices), fading_(2 * voices) {}

void Mixer::fade_out(Voice& voice) {
    if (voice.at < voice.clip.size() && !fading_.empty()) {
        // The one nearest its end gives way, where more fade at once than were ever playing.
        Voice& to =
            *std::min_element(fading_.begin(), fading_.end(),
                              [](const Voice& a, const Voice& b) { return a.fade < b.fade; });
        // A slot done fading has fade 0, so the search for the smallest finds it before one that
        // still sounds.
        to = voice;
        to.fade = fade_samples;
    }
    voice = {};
}

void Mixer::play(std::span<const std::int16_t> clip) {
    if (muted_ || voices_.empty() || clip.empty()) {
        return;
    }
    auto voice = std::find_if(voices_.begin(), voices_.end(),
                              [](const Voice& v) { return v.at >= v.clip.size(); });
    if (voice == voices_.end()) {
        voice =
            std::min_element(voices_.begin(), voices_.end(),
                             [](const Voice& a, const Voice& b) { return a.started < b.started; });
        // Must come before the voice is overwritten below, or the old clip would stop without its
        // fade.
        fade_out(*voice);
    }
    *voice = {clip, 0, ++plays_};
}

void Mixer::mix(std::span<std::int16_t> out) {
    constexpr std::size_t block = 256;
    std::int32_t sum[block];
    for (std::size_t done = 0; done < out.size(); done += block) {
        const std::size_t n = std::min(block, out.size() - done);
        std::fill(sum, sum + n, 0);
        for (Voice& voice : voices_) {
            const std::size_t left = voice.clip.size() - std::min(voice.at, voice.clip.size());
            const std::size_t take = std::min(n, left);
            const std::int16_t* from = voice.clip.data() + voice.at;
            for (std::size_t i = 0; i < take; ++i) {
                sum[i] += from[i];
            }
            voice.at += take;
        }
        for (Voice& voice : fading_) {
            const std::size_t left = voice.clip.size() - std::min(voice.at, voice.clip.size());
            const std::size_t take = std::min({n, left, voice.fade});
            const std::int16_t* from = voice.clip.data() + voice.at;
            for (std::size_t i = 0; i < take; ++i) {
                // The gain runs from 256/257 down to 1/257 over a whole fade. The casts keep the
                // product signed: a negative sample times a size_t would become a huge unsigned
                // number.
                sum[i] +=
                    static_cast<std::int32_t>(from[i] * static_cast<std::int64_t>(voice.fade - i) /
                                              static_cast<std::int64_t>(fade_samples + 1));
            }
            voice.at += take;
            // Taking less than both the block and the fade allow means the clip ran out first, so
            // the slot is freed: with 100 samples left, a fade of 200 and a block of 256, fade
            // goes to 0, not 100.
            voice.fade = take < std::min(n, voice.fade) ? 0 : voice.fade - take;
        }
        for (std::size_t i = 0; i < n; ++i) {
            out[done + i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        }
    }
}

void Mixer::set_muted(bool muted) {
    muted_ = muted;
    if (muted) {
        for (Voice& voice : voices_) {
            fade_out(voice);
        }
    }
}

std::size_t Mixer::playing() const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [](const Voice& v) { return v.at < v.clip.size(); }));
}

} // namespace sound

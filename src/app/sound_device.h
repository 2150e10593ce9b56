#pragma once

#include "app/effects.h"
#include "play/platform.h"
#include "sound/mixer.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

// SDL's audio device, playing the game's effects. The mix is made on SDL's audio thread; playing
// a cue only holds the device's lock while it hands the mixer a clip.
class Sound_device {
public:
    // Starts SDL's audio and makes the effects. Without a device, nothing, and `why` says why.
    static std::unique_ptr<Sound_device> open(std::string& why);
    ~Sound_device();
    Sound_device(const Sound_device&) = delete;
    Sound_device& operator=(const Sound_device&) = delete;

    void play(play::Cue cue);
    void set_muted(bool muted);

private:
    Sound_device() = default;
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    sound::Mixer mixer_{max_voices};
    std::array<std::vector<std::int16_t>, play::cue_count> effects_;
};

} // namespace app

#pragma once

#include "sound/mixer.h"
#include "sound/synth.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

// SDL's audio device, playing clips made from recipes. The mix is made on SDL's audio thread;
// playing a clip only holds the device's lock while it hands the mixer the clip.
class Device {
public:
    // Starts SDL's audio and makes a clip of each recipe at the device's rate, to be played by
    // its place among them, up to `voices` at once. Without a device, nothing, and `why` says why.
    static std::unique_ptr<Device> open(const std::vector<Recipe>& recipes, std::size_t voices,
                                        std::string& why);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void play(std::size_t clip);
    void set_muted(bool muted);

private:
    explicit Device(std::size_t voices) : mixer_(voices) {}
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    Mixer mixer_;
    std::vector<std::vector<std::int16_t>> clips_;
};

} // namespace sound

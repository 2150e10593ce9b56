#include "sound/device.h"

#include "os/os.h"

namespace sound {

std::unique_ptr<Device> Device::open(const std::vector<Recipe>& recipes, std::size_t voices,
                                     std::string& why) {
    // Library noise would bury the game's own line: ALSA's at a failed open, the disk driver's
    // warnings.
    os::quiet_sound_libraries();
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Device> sound(new Device(voices));
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = fill;
    want.userdata = sound.get();
    SDL_AudioSpec got{};
    sound->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (sound->device_ == 0) {
        // SDL's audio stays up until the game ends: stopping it now would wait up to a tenth of
        // a second for ALSA's device watcher to wake.
        why = SDL_GetError();
        return nullptr;
    }
    for (const Recipe& recipe : recipes) {
        sound->clips_.push_back(synthesize(recipe, got.freq));
    }
    SDL_PauseAudioDevice(sound->device_, 0);
    return sound;
}

Device::~Device() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Device::play(std::size_t clip) {
    if (clip >= clips_.size()) {
        return;
    }
    SDL_LockAudioDevice(device_);
    mixer_.play(clips_[clip]);
    SDL_UnlockAudioDevice(device_);
}

void Device::set_muted(bool muted) {
    SDL_LockAudioDevice(device_);
    mixer_.set_muted(muted);
    SDL_UnlockAudioDevice(device_);
}

void SDLCALL Device::fill(void* self, Uint8* stream, int bytes) {
    static_cast<Device*>(self)->mixer_.mix(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

} // namespace sound

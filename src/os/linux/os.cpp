#include "os/os.h"

#include "os/posix/standard_fds.h"
#include "os/xdg/xdg.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <dlfcn.h>
#include <sys/prctl.h>

namespace os {

std::filesystem::path own_executable() {
    std::error_code error;
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw std::runtime_error("/proc/self/exe: cannot find the game's own executable (" +
                                 error.message() + ")");
    }
    return binary;
}

std::filesystem::path own_best_score_file(std::ostream& log) {
    return best_score_file(own_home_environment(), log);
}

std::string secure_standard_streams() {
    // With stderr closed, the X connection would take its number and the first warning would be
    // written into it.
    if (open_closed_standard_fds())
        return {};
    return std::string("cannot open /dev/null for a closed standard stream (") +
           std::strerror(errno) + ")";
}

std::string missing_display() {
    const auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (named("DISPLAY") || named("WAYLAND_DISPLAY"))
        return {};
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

void wake_sleeps_on_time() {
    // The kernel may otherwise end a sleep up to 50 µs late to group wake-ups.
    prctl(PR_SET_TIMERSLACK, 1000UL);
}

extern "C" {
static void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}
}

void quiet_sound_libraries() {
    // Loaded here before SDL loads it, and kept loaded, so that SDL's copy is this one.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto* set_handler =
        reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler) {
        set_handler(ignore_alsa_error);
    }
}

} // namespace os

#include "os/os.h"

#include <SDL.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace os {

namespace {

// Whether the video driver asked for, if any, shows windows on a display; the dummy and offscreen
// drivers, which the tests and a replay without a window use, show none, and no box either.
bool driver_shows_windows() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || !*asked) {
        return true;
    }
    // SDL tries each driver of a list separated by commas.
    const std::string drivers = asked;
    for (std::size_t start = 0; start <= drivers.size();) {
        std::size_t end = drivers.find(',', start);
        end = end == std::string::npos ? drivers.size() : end;
        const std::string driver = drivers.substr(start, end - start);
        if (strcasecmp(driver.c_str(), "x11") == 0 || strcasecmp(driver.c_str(), "wayland") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

void tell_player(Said said, std::string_view text) {
    (said == Said::asked_for ? std::cout : std::cerr) << text << std::flush;
    // Started from a menu or a file manager, the game's stderr goes to a log or nowhere, and the
    // player would see nothing happen. In a terminal the line is there already.
    if (said != Said::error || isatty(STDERR_FILENO) || !missing_display().empty() ||
        !driver_shows_windows()) {
        return;
    }
    std::string line(text);
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    // SDL needs no window of the game's for it, and gives up at once when no display answers.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Updraft", line.c_str(), nullptr);
}

} // namespace os

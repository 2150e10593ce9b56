#include "os/os.h"

#include "os/xdg/xdg.h"

#include <cmath>

#include <emscripten.h>

// The game in a web page, compiled by emscripten: its files are in emscripten's file system,
// its sleeps hand the page back to the browser.
namespace os {

std::filesystem::path own_executable() {
    // The page's file system is laid out as an install under /: the executable has no file, but
    // its place is fixed, and cmake/web.cmake packages the data where that place leads.
    return UPDRAFT_WEB_EXECUTABLE;
}

std::filesystem::path own_best_score_file(std::ostream& log) {
    // By the XDG rule, with emscripten's HOME: the page keeps that directory in the browser's
    // storage (packaging/web/storage.js).
    return best_score_file(own_home_environment(), log);
}

std::string secure_standard_streams() {
    // The standard streams are the browser's console.
    return {};
}

void wake_sleeps_on_time() {}

std::string missing_display() {
    // The page's canvas is always there.
    return {};
}

// A sleep of std::this_thread would spin in the browser's one thread and freeze the page. With
// ASYNCIFY, emscripten_sleep returns to the browser and resumes the game when the time is up.
void sleep_for(double seconds) {
    emscripten_sleep(static_cast<unsigned>(std::ceil(seconds * 1000)));
}

void yield() {
    emscripten_sleep(0);
}

void quiet_sound_libraries() {}

namespace {

// SDL opens its Web Audio device whether or not the browser will ever let it run; the page finds
// out from the player's gestures (packaging/web/index.html).
EM_JS(int, page_refuses_sound, (), { return Module.updraftSoundRefused ? 1 : 0; });

// The page may start the game again (packaging/web/index.html).
EM_JS(void, tell_page_ended, (int status), {
    if (Module.updraftEnded)
        Module.updraftEnded(status);
});

// The page marks the keys its buttons send under a finger, until a key of a keyboard
// (packaging/web/index.html).
EM_JS(int, page_touched, (), { return Module.updraftTouched ? 1 : 0; });

} // namespace

bool sound_refused() {
    return page_refuses_sound() != 0;
}

int ended(int status) {
    tell_page_ended(status);
    return status;
}

Page_controls page_controls() {
    return {true, page_touched() != 0};
}

} // namespace os

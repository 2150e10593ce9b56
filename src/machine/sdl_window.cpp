#include "machine/sdl_window.h"

#include "machine/window_size.h"
#include "machine/x11/presenter.h"
#include "os/os.h"
#include "store/settings.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

namespace machine {
namespace {

// Whether the SDL_VIDEODRIVER variable or hint (SDL_GetHint reads both) names `driver` in its
// comma-separated list, in any case, as SDL itself reads it.
bool driver_asked_for(std::string_view driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view rest = asked ? asked : "";
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        if (comma == driver.size() && SDL_strncasecmp(rest.data(), driver.data(), comma) == 0) {
            return true;
        }
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return false;
}

// With no display to connect to, SDL falls back on a driver that draws nowhere; unasked for,
// that would be a game nobody can see, running until killed.
bool on_invisible_driver_unasked() {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current ? current : "";
    return (driver == "offscreen" || driver == "dummy") && !driver_asked_for(driver);
}

bool on_driver(std::string_view driver) {
    const char* current = SDL_GetCurrentVideoDriver();
    return current && current == driver;
}

// Starts SDL's video and the text renderer, or says why they cannot start.
void start_sdl() {
    // The window's class (X11) and app id (Wayland) are the application id, the name of the
    // desktop entry, so that a dock matches the window to its launcher. The environment can
    // still name another.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", UPDRAFT_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", UPDRAFT_APP_ID, 0);
    // With no display at all, unless a driver is asked for, none can show a window; trying them
    // would only let their libraries write to stderr (Wayland's, without XDG_RUNTIME_DIR).
    if (const std::string missing = os::missing_display();
        !missing.empty() && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        throw Platform_error("no display could be opened (" + missing + ")");
    }
    // Under X11 the window surface is otherwise shown through an OpenGL texture, which without a
    // GPU means a software rasteriser: slower and many times the memory. The environment can
    // still ask for it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) !=
        0) {
        throw Platform_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    if (on_invisible_driver_unasked()) {
        const std::string message =
            std::string("no display could be opened (SDL found only its invisible ") +
            SDL_GetCurrentVideoDriver() + " video driver; is DISPLAY or WAYLAND_DISPLAY set?)";
        SDL_Quit();
        throw Platform_error(message);
    }
    // SDL has no window surface of its own for a Wayland window: it makes one from a texture.
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "wayland") {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_DEFAULT);
    }
    if (TTF_Init() != 0) {
        const std::string message =
            std::string("cannot start the text renderer: ") + TTF_GetError();
        SDL_Quit();
        throw Platform_error(message);
    }
}

struct Opening {
    Size size;
    Uint32 flags;
};

// How the window opens: as it was left, as the settings keep it, within the display.
Opening opening(int width, int height, const store::Settings* settings) {
    const Size least{width / 2, height / 2};
    Size size{width, height};
    // Windows scales a window that does not say it knows the display's scale, blurring it; the
    // game says so in its manifest, and so opens as large as the display's scale makes the
    // picture's size.
    float dpi = 0;
    if (on_driver("windows") && SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 96) {
        size = {static_cast<int>(width * dpi / 96), static_cast<int>(height * dpi / 96)};
    }
    // A page sizes its canvas and makes it fullscreen itself, at the player's own key or click
    // (a browser allows nothing else), keeping the canvas's 1000 × 600; SDL would resize a
    // resizable canvas's backing store to the page's layout.
    const bool page = on_driver("emscripten");
    Uint32 flags = page ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings && !page) {
        if (const auto kept = settings->get("window")) {
            size = size_from(*kept, least, {16384, 16384}).value_or(size);
        }
        if (settings->get("fullscreen") == "on") {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    if (!page) {
        SDL_Rect room{};
        if (SDL_GetDisplayUsableBounds(0, &room) != 0) {
            room = {};
        }
        size = opening_size(size, {room.w, room.h}, least);
    }
    return {size, flags};
}

} // namespace

Sdl_window::Sdl_window(int width, int height, store::Settings* settings)
    : width_(width), height_(height), settings_(settings) {
    start_sdl();
    const auto [size, flags] = opening(width, height, settings_);
    windowed_w_ = size.w;
    windowed_h_ = size.h;
    window_.reset(SDL_CreateWindow("Updraft", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   size.w, size.h, flags));
    if (!window_ || !SDL_GetWindowSurface(window_.get())) {
        const std::string why = SDL_GetError();
        const std::string message =
            "cannot open the window: " +
            (why.empty() ? std::string("SDL's ") + SDL_GetCurrentVideoDriver() +
                               " video driver gave it no surface to draw on"
                         : why);
        window_.reset();
        TTF_Quit();
        SDL_Quit();
        throw Platform_error(message);
    }
    // Smaller than half the picture's size, its text would be hard to read.
    SDL_SetWindowMinimumSize(window_.get(), width / 2, height / 2);
    saved_w_ = windowed_w_;
    saved_h_ = windowed_h_;
    std::string instead;
    presenter_ = X11_presenter::open(window_.get(), width, height, instead);
    if (!instead.empty()) {
        std::cerr << "updraft: " << instead << '\n';
    }
}

Sdl_window::~Sdl_window() {
    // Once, at the end, rather than at every step of a drag.
    if (settings_ && (windowed_w_ != saved_w_ || windowed_h_ != saved_h_)) {
        settings_->set("window", text_of({windowed_w_, windowed_h_}));
    }
    presenter_.reset();
    window_.reset();
    TTF_Quit();
    SDL_Quit();
}

SDL_Surface* Sdl_window::surface() const {
    return SDL_GetWindowSurface(window_.get());
}

std::unique_ptr<X11_presenter> Sdl_window::replace_ended_presenter() {
    std::unique_ptr<X11_presenter> ended = std::move(presenter_);
    if (ended->sdl_can_take_over()) {
        std::cerr << "updraft: presenting through SDL from now on: " << ended->failure() << '\n';
        return ended;
    }
    // SDL would hand the server the number of a segment that is another program's there.
    if (ended->shares_memory()) {
        std::string instead;
        presenter_ = X11_presenter::open(window_.get(), width_, height_, instead, false);
    }
    if (!presenter_) {
        throw Platform_error("cannot present to the X server any more (" + ended->failure() +
                             "), and SDL's presenting would show it memory that is not this "
                             "program's (another IPC namespace?)");
    }
    std::cerr << "updraft: presenting without shared memory from now on: " << ended->failure()
              << '\n';
    return ended;
}

bool Sdl_window::invisible() const {
    return on_driver("dummy") || on_driver("offscreen");
}

bool Sdl_window::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Sdl_window::toggle_fullscreen() {
    const bool on = !fullscreen();
    if (on && !can_go_fullscreen(window_.get())) {
        if (!said_no_fullscreen_) {
            std::cerr << "updraft: cannot go fullscreen: no window manager here makes windows "
                         "fullscreen\n";
            said_no_fullscreen_ = true;
        }
        return;
    }
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::cerr << "updraft: cannot " << (on ? "go fullscreen" : "leave fullscreen") << ": "
                  << SDL_GetError() << '\n';
        return;
    }
    if (settings_) {
        settings_->set("fullscreen", on ? "on" : "off");
    }
}

void Sdl_window::size_changed() {
    // The size to open at next time is the window's own, not the display's or a maximised one.
    if (SDL_GetWindowFlags(window_.get()) &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) {
        return;
    }
    SDL_GetWindowSize(window_.get(), &windowed_w_, &windowed_h_);
}

void Sdl_window::set_icon(const gfx::Sprite& icon) {
    SDL_SetWindowIcon(window_.get(), icon.surface());
}

} // namespace machine

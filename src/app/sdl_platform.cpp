#include "app/sdl_platform.h"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

namespace app {
namespace {

// Whether the SDL_VIDEODRIVER variable or hint (SDL_GetHint reads both) names `driver` in its
// comma-separated list, in any case, as SDL itself reads it.
bool driver_asked_for(std::string_view driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view rest = asked ? asked : "";
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        if (std::ranges::equal(rest.substr(0, comma), driver,
                               [](char a, char b) { return SDL_tolower(a) == SDL_tolower(b); })) {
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

} // namespace

Sdl_window::Sdl_window(int width, int height) {
    // Under X11 the window surface is otherwise shown through an OpenGL texture, which without a
    // GPU means a software rasteriser: slower and many times the memory. The environment can
    // still ask for it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        throw Platform_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    if (on_invisible_driver_unasked()) {
        const std::string message =
            std::string("no display could be opened (SDL found only its invisible ") +
            SDL_GetCurrentVideoDriver() + " video driver; is DISPLAY or WAYLAND_DISPLAY set?)";
        SDL_Quit();
        throw Platform_error(message);
    }
    if (TTF_Init() != 0) {
        const std::string message =
            std::string("cannot start the text renderer: ") + TTF_GetError();
        SDL_Quit();
        throw Platform_error(message);
    }
    window_.reset(SDL_CreateWindow("Updraft", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   width, height, 0));
    if (!window_ || !SDL_GetWindowSurface(window_.get())) {
        const std::string message = std::string("cannot open the window: ") + SDL_GetError();
        window_.reset();
        TTF_Quit();
        SDL_Quit();
        throw Platform_error(message);
    }
}

Sdl_window::~Sdl_window() {
    window_.reset();
    TTF_Quit();
    SDL_Quit();
}

SDL_Surface* Sdl_window::surface() const {
    return SDL_GetWindowSurface(window_.get());
}

void Sdl_window::set_icon(const gfx::Sprite& icon) {
    SDL_SetWindowIcon(window_.get(), icon.surface());
}

play::Held_keys Sdl_platform::check_input() {
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    // Z by the letter on the key, so it is the Z of the player's own keyboard layout.
    return {held[SDL_SCANCODE_SPACE] != 0, held[SDL_GetScancodeFromKey(SDLK_z)] != 0};
}

bool Sdl_platform::done_with_game() {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit = true;
        }
    }
    return quit;
}

std::uint64_t Sdl_platform::ticks() {
    return SDL_GetTicks64();
}

void Sdl_platform::pause(std::uint32_t ms) {
    SDL_Delay(ms);
}

void Sdl_platform::present() {
    SDL_UpdateWindowSurface(window_.get());
}

std::uint64_t Sdl_platform::random_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace app

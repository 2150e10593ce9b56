#pragma once

#include "gfx/sdl_handles.h"
#include "gfx/sprite.h"
#include "play/platform.h"

#include <cstdint>
#include <stdexcept>

namespace app {

// SDL could not start or the window could not be opened; the message is SDL's own.
class Platform_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SDL with the game's one window, 1000 × 600, plain and not resizable. Starts SDL and the text
// renderer on construction and shuts them down on destruction.
class Sdl_window {
public:
    Sdl_window(int width, int height);
    ~Sdl_window();
    Sdl_window(const Sdl_window&) = delete;
    Sdl_window& operator=(const Sdl_window&) = delete;

    SDL_Window* get() const { return window_.get(); }
    SDL_Surface* surface() const;
    void set_icon(const gfx::Sprite& icon);

private:
    gfx::Window_ptr window_;
};

// The machine as the game sees it, through SDL.
class Sdl_platform : public play::Platform {
public:
    explicit Sdl_platform(Sdl_window& window) : window_(window) {}

    play::Held_keys check_input() override;
    bool done_with_game() override;
    std::uint64_t ticks() override;
    void pause(std::uint32_t ms) override;
    void present() override;

    // Differs on every run.
    static std::uint64_t random_seed();

private:
    Sdl_window& window_;
};

} // namespace app

#pragma once

#include "gfx/sdl_handles.h"
#include "gfx/sprite.h"
#include "machine/platform_error.h"

#include <memory>

namespace store {
class Settings;
}

namespace machine {
class X11_presenter;

// SDL with the game's one window, resizable, the game's picture scaled to it. It opens at the size
// kept in `settings` (else the picture's, times the display's scale on Windows), smaller where
// that would not fit the display, and fullscreen if it was left so; `settings`, if any, keeps
// the fullscreen choice at once and the window's size at the end. Starts SDL and the text
// renderer on construction and shuts them down on destruction.
class Sdl_window {
public:
    Sdl_window(int width, int height, store::Settings* settings = nullptr);
    ~Sdl_window();
    Sdl_window(const Sdl_window&) = delete;
    Sdl_window& operator=(const Sdl_window&) = delete;

    SDL_Window* get() const { return window_.get(); }
    // The window's surface of the moment; SDL makes a new one when the window's size changes.
    SDL_Surface* surface() const;
    // The game's picture's size.
    int width() const { return width_; }
    int height() const { return height_; }
    void set_icon(const gfx::Sprite& icon);
    bool fullscreen() const;
    // On a video driver that shows nothing (SDL's dummy driver, asked for).
    bool invisible() const;
    // F11 and Alt+Enter: fullscreen, or the window as it was before.
    void toggle_fullscreen();
    // After SDL's window event says the size changed.
    void size_changed();
    // In an X11 window, what draws and presents the frames; none elsewhere, or once it has ended.
    X11_presenter* presenter() const { return presenter_.get(); }
    // Says why the presenter ended, once, and lets SDL or, where SDL's presenting would show the
    // server another program's memory, a presenter without shared memory present from then on
    // (Platform_error when there can be none). Returns the ended one, its picture as it was, for
    // its last frame to be shown by what follows it.
    std::unique_ptr<X11_presenter> replace_ended_presenter();

private:
    gfx::Window_ptr window_;
    int width_;
    int height_;
    store::Settings* settings_;
    // The window's size when neither fullscreen nor maximised, and the one the settings hold.
    int windowed_w_ = 0;
    int windowed_h_ = 0;
    int saved_w_ = 0;
    int saved_h_ = 0;
    bool said_no_fullscreen_ = false;
    std::unique_ptr<X11_presenter> presenter_;
};

} // namespace machine

#pragma once

#include "gfx/scaled_view.h"
#include "gfx/sdl_handles.h"
#include "gfx/sprite.h"
#include "machine/platform_error.h"
#include "machine/presses.h"
#include "machine/sdl_window.h"
#include "play/platform.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sound {
class Device;
}

namespace machine {
class X11_presenter;

// The machine as the game sees it, through SDL. Presenting sends the window only the damaged
// parts of the frame, and all of it after any change of its size or surface or when the window
// system asks for a redraw. In an X11 window the frames go through the server's shared memory
// (X11_presenter); elsewhere, the frame is drawn on the window's surface while that has the
// game's size, and otherwise on a picture of the game's own size that is scaled into the window
// (gfx::Scaled_view).
class Sdl_platform : public play::Platform {
public:
    // Sounds cues on `sound`, if any.
    explicit Sdl_platform(Sdl_window& window, sound::Device* sound = nullptr);
    ~Sdl_platform() override;
    Sdl_platform(const Sdl_platform&) = delete;
    Sdl_platform& operator=(const Sdl_platform&) = delete;

    play::Held_keys check_input() override;
    bool done_with_game() override;
    bool window_left() override;
    void wait_for_events(std::uint32_t ms) override;
    std::uint64_t ticks() override;
    void pause(std::uint32_t ms) override;
    std::uint64_t fine_ticks() override;
    std::uint64_t fine_rate() override;
    void pause_fine(std::uint64_t count) override;
    SDL_Surface* surface() override;
    bool surface_holds(const gfx::Damage& damage) override;
    void present(const gfx::Damage& damage) override;
    play::Press_counts take_presses() override;
    bool sound_works() override { return sound_ != nullptr && !sound_refused_; }
    play::Controls controls() override;
    // Returns once the window system has shown every frame presented so far, for a reader of the
    // window's pixels on a connection of its own.
    void wait_until_shown();
    // Makes pause() return at once, for a replay that no window shows, where only the frames
    // count.
    void skip_pauses() { pauses_skipped_ = true; }

    // Differs on every run.
    static std::uint64_t random_seed();

protected:
    void sound(play::Cue cue) override;
    void switched(bool on) override;

private:
    bool pauses_skipped_ = false;
    struct Pad_closer {
        void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
    };

    SDL_Surface* window_surface();
    void make_picture(const SDL_PixelFormat& format);
    void keep_last_frame();
    void take_input(const SDL_Event& event);
    void count_press(const SDL_Event& event);
    using Pads = std::vector<std::unique_ptr<SDL_GameController, Pad_closer>>;
    // The open pad SDL knows by `id`, if any.
    Pads::iterator pad_of(SDL_JoystickID id);
    void open_pad(int device_index);
    void present_same_size(const gfx::Damage& damage, SDL_Surface& window);
    void present_scaled(const gfx::Damage& damage, SDL_Surface* window);

    Sdl_window& window_;
    sound::Device* sound_;
    play::Press_counts counted_;
    Presses presses_;
    Pads pads_;
    // The window's surface the last frame went to, and its size: SDL may give a new surface the
    // freed one's address.
    SDL_Surface* last_surface_ = nullptr;
    int last_surface_w_ = 0;
    int last_surface_h_ = 0;
    // The next frame goes to the window whole; until it has, no frame is held in the picture.
    bool whole_ = true;
    // The last frame presented, by its damage list, and the surface it was drawn on.
    const gfx::Damage* held_ = nullptr;
    SDL_Surface* held_on_ = nullptr;
    // What the window events have said: the focus went to another window (and has not come back),
    // the window is minimised, it is hidden.
    bool focus_lost_ = false;
    bool minimised_ = false;
    bool hidden_ = false;
    // The system has found that the device opened plays nothing, as the last events' frame saw.
    bool sound_refused_ = false;
    // How late fine pauses have been waking up, in seconds.
    double oversleep_ = 0;
    // Without a presenter, the game's picture while the window has another size, and how it is
    // shown there.
    gfx::Surface_ptr picture_;
    gfx::Scaled_view view_;
    std::vector<SDL_Rect> rects_;
};

} // namespace machine

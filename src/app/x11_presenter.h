#pragma once

#include "app/shared_ring.h"
#include "gfx/damage.h"
#include "gfx/sdl_handles.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace app {

// Shows the game's picture in an X11 window through shared memory without waiting for the X
// server: SDL's own presenting waits for a round trip to the server on every frame, which costs
// more than drawing the frame. The frames are drawn on one picture of their own (a sprite's
// run-length blit is encoded for one target, so the target stays the same); presenting packs the
// parts to send, each one's rows one after another, into a shared segment used as a ring, and
// sends them. The server reads the ring in the order it was written, and before a lap writes over
// what the last lap left there, the server has said it is done with that.
//
// What only moved is moved by the server within the window, which saves sending it. That reads
// the window's own pixels, so it is done only while the window is wholly in view; the presenter
// talks to the server on a connection of its own to hear of that, and sends a frame whole when
// the window has just been partly hidden, since a move may have gone out before the word came.
// The window is to be shown only once the presenter is open, or it never hears that it is in view.
class X11_presenter {
public:
    // None when the window is not an X11 one or the server has no shared memory for it.
    static std::unique_ptr<X11_presenter> open(SDL_Window* window, int width, int height);
    ~X11_presenter();
    X11_presenter(const X11_presenter&) = delete;
    X11_presenter& operator=(const X11_presenter&) = delete;

    // The picture to draw the frames on, width × height.
    SDL_Surface* surface() const { return picture_.get(); }
    // Sends the window what `damage` says changed, or all of the picture when `whole`, clipped to
    // the window's size; sending it all also clears what of the window lies beyond the picture.
    void present(const gfx::Damage& damage, bool whole);

    // Returns once the server has handled everything sent.
    void wait_until_shown();

private:
    struct Connection;
    struct Event;
    // The shared segment, written as a ring.
    struct Shared {
        std::uint32_t segment = 0;
        char* address = nullptr;
        bool attached = false;
        Shared_ring ring{0};
    };

    X11_presenter() = default;
    void handle(const Event& event);
    void read_events();
    // Where `bytes` more can be written, once the server is done with what lies there.
    char* room_for(std::size_t bytes);
    void send(bool whole, const std::vector<gfx::Damage::Move>& moves,
              const std::vector<SDL_Rect>& rects);

    std::unique_ptr<Connection> x_;
    Shared shared_;
    gfx::Surface_ptr picture_;
    std::vector<SDL_Rect> parts_;
    std::uint8_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int window_width_ = 0;
    int window_height_ = 0;
    bool in_view_ = false;
    bool mend_ = false;
};

} // namespace app

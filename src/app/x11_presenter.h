#pragma once

#include "gfx/damage.h"
#include "gfx/sdl_handles.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <vector>

namespace app {

// Shows the game's picture in an X11 window through shared memory without waiting for the X
// server: SDL's own presenting waits for a round trip to the server on every frame, which costs
// more than drawing the frame. The frames are drawn on one picture of their own (a sprite's
// run-length blit is encoded for one target, so the target stays the same); presenting packs the
// parts to send, each one's rows one after another, into one of two shared images in turn, so
// that it never touches the one the server may still be reading, and sends them. Before an image is
// written again, the server has said it is done with it.
//
// What only moved is moved by the server within the window, which saves sending it. The presenter
// talks to the server on a connection of its own, so that the server's word on a move that could
// not read all it was to move (a part of the window that was covered) comes to it and not to
// SDL's event loop; then the next frame is sent whole, and for a while nothing is moved.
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

    // Frames sent without moves after a move that could not read all it was to move.
    static constexpr int frames_without_moves = 120;

    struct Image;

private:
    X11_presenter() = default;
    void wait_until_free(Image& image);
    void read_events();
    void send(Image& image, bool whole, const std::vector<gfx::Damage::Move>& moves,
              const std::vector<SDL_Rect>& rects);

    struct Connection;
    std::unique_ptr<Connection> x_;
    std::array<std::unique_ptr<Image>, 2> images_;
    gfx::Surface_ptr picture_;
    std::vector<SDL_Rect> parts_;
    std::size_t next_ = 0;
    int width_ = 0;
    int height_ = 0;
    int window_width_ = 0;
    int window_height_ = 0;
    bool moves_failed_ = false;
    int without_moves_ = 0;
};

} // namespace app

#pragma once

#include "gfx/damage.h"
#include "gfx/scaled_view.h"
#include "gfx/sdl_handles.h"
#include "machine/x11/shared_ring.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_SysWMinfo;

namespace machine {

// Whether the window can be made fullscreen: in X11, only by a window manager that says it does so
// (_NET_WM_STATE_FULLSCREEN); with none, SDL would take the screen's size for the window's while
// the window keeps its own. Any other window can.
bool can_go_fullscreen(SDL_Window* window);

// How an X server stores a window's pixels in an image.
struct X11_pixels {
    bool true_colour = true;
    int bits_per_pixel = 32;
    bool lsb_first = true;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
};

// The format of the picture the presenter draws on for such pixels, or why there is none, in a few
// words: it copies the picture's pixels as they lie in this machine's memory.
inline const char* cannot_pack(const X11_pixels& pixels, Uint32& format) {
    if (!pixels.true_colour || (pixels.bits_per_pixel != 32 && pixels.bits_per_pixel != 16)) {
        return "the window's pixels are not 16- or 32-bit true colour";
    }
    if (pixels.lsb_first != (SDL_BYTEORDER == SDL_LIL_ENDIAN)) {
        return "the X server's byte order is not this machine's";
    }
    format = SDL_MasksToPixelFormatEnum(pixels.bits_per_pixel, pixels.red_mask, pixels.green_mask,
                                        pixels.blue_mask, 0);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_PIXELFLAG(format) != 1 ||
        SDL_BITSPERPIXEL(format) < 15) {
        return "the window's pixel format is not one SDL draws in";
    }
    return nullptr;
}

// Shows the game's picture in an X11 window without waiting for the X server, as SDL's presenting
// does at every frame: the parts that changed go packed into memory shared with the server, used
// as a ring, or over the connection where the server cannot share it. A request refused, or an
// answer that does not come within a second, ends it. docs/benchmark.md tells how and why.
class X11_presenter {
public:
    // None when the window is not an X11 one, when UPDRAFT_PRESENT=sdl asks for SDL's presenting,
    // or when the presenter cannot serve the window. `instead` is left empty, or says in a line
    // what presents instead of what was asked for, and why. Throws Platform_error where SDL's
    // presenting would show the server memory that is not this program's. Without `share`, it
    // sends the frames over the connection alone.
    static std::unique_ptr<X11_presenter> open(SDL_Window* window, int width, int height,
                                               std::string& instead, bool share = true);
    ~X11_presenter();
    X11_presenter(const X11_presenter&) = delete;
    X11_presenter& operator=(const X11_presenter&) = delete;

    // The picture to draw the frames on, width × height.
    SDL_Surface* surface() const { return picture_.get(); }
    // Sends the window what `damage` says changed, or all of the picture when `whole`, shown as
    // the window's size of the moment has it (gfx::Scaled_view); sending it all also clears the
    // bars beside the picture. A new size is sent whole.
    // False once the presenter has ended; `failure()` then says why.
    bool present(const gfx::Damage& damage, bool whole);
    const std::string& failure() const { return failure_; }
    // Whether SDL's presenting may take over: it shows the server this program's memory, or none
    // at all.
    bool sdl_can_take_over() const { return sdl_can_take_over_; }
    bool shares_memory() const { return shared_.attached; }

    // Returns once the server has handled everything sent, or the presenter has ended.
    void wait_until_shown();

private:
    struct Connection;
    struct Event;
    // The memory shared with the server, written as a ring; none without it.
    struct Shared {
        std::uint32_t segment = 0;
        char* address = nullptr;
        std::size_t size = 0;
        bool attached = false;
        Shared_ring ring{0};
    };

    X11_presenter() = default;
    // The steps of open(), each returning why it cannot go on, or null: the connection of its
    // own and how the window stores its pixels; then, in `format`, what draws and sends.
    const char* connect(const SDL_SysWMinfo& info, X11_pixels& pixels);
    const char* set_up(Uint32 format);
    void end(const char* why);
    void handle(const Event& event);
    void read_events();
    // The reply to the request numbered `sequence`, if it comes in time; null otherwise, when
    // the presenter ends, or when the reply is an error.
    void* reply_to(unsigned sequence);
    bool round_trip();
    // Where `bytes` more can be written, once the server is done with what lies there.
    char* room_for(std::size_t bytes);
    // The view for the window's size of the moment, with a ring to match; false if the presenter
    // ended meanwhile.
    bool fit_view();
    void share_memory(std::size_t size);
    // Whether the server finds this program's memory under the number of one of its segments, as
    // SDL's presenting hands it: not so in another IPC namespace.
    bool sees_segments();
    void send(bool whole, const std::vector<SDL_Rect>& rects);
    void clear_bars();
    // Packs the window's parts, `bytes` in all, and sends them.
    void put_parts(std::size_t bytes);
    std::size_t row_bytes(int width) const {
        const std::size_t bytes = static_cast<std::size_t>(width) * bytes_per_pixel_;
        return (bytes + row_pad_ - 1) / row_pad_ * row_pad_;
    }

    std::unique_ptr<Connection> x_;
    Shared shared_;
    // The parts packed for a server without shared memory.
    std::vector<char> unshared_;
    gfx::Surface_ptr picture_;
    gfx::Scaled_view view_;
    std::vector<SDL_Rect> parts_;
    bool shm_usable_ = false;
    std::string failure_;
    // The longest request the server takes, in bytes.
    std::size_t most_request_ = 0;
    std::uint8_t depth_ = 0;
    int bytes_per_pixel_ = 4;
    // What the server rounds each row of an image up to, in bytes.
    int row_pad_ = 4;
    bool sdl_can_take_over_ = true;
    int width_ = 0;
    int height_ = 0;
    int window_width_ = 0;
    int window_height_ = 0;
};

} // namespace machine

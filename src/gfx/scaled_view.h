#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace gfx {

// A picture of one size shown in a window of another: as large as fits with its shape kept,
// centred, with black bars beside it. Each window pixel shows the picture pixel under its centre,
// looked up in one table per axis; the window pixels that show a part of the picture are found in
// the same tables, so a frame sent in parts comes out pixel for pixel as the frame sent whole.
//
// A factor a little short of the fitting one but whole (3 instead of 3.6 on a 4K screen) is taken
// when it still fills most of the window: every picture pixel is then a square of the same size,
// where a fractional factor makes some rows and columns a pixel wider than the rest, which
// shimmers as things move across them.
class Scaled_view {
public:
    Scaled_view() = default;
    Scaled_view(int picture_w, int picture_h, int window_w, int window_h);

    int picture_w() const { return picture_w_; }
    int picture_h() const { return picture_h_; }
    int window_w() const { return window_w_; }
    int window_h() const { return window_h_; }
    // Where the picture is shown in the window.
    const SDL_Rect& shown() const { return shown_; }
    // Shown at its own size: every window pixel inside shown() is a picture pixel as it is.
    bool same_size() const { return shown_.w == picture_w_ && shown_.h == picture_h_; }

    // The window pixels that show `part` of the picture; empty when none does (a thin part of a
    // picture shown smaller than itself may fall between the pixels looked up).
    SDL_Rect window_rect(const SDL_Rect& part) const;
    // The window pixels that show the picture's `rects`, or all of the picture when `whole`, as
    // window_rect() finds them, those that show nothing left out: into `parts`, cleared first.
    void window_parts(std::span<const SDL_Rect> rects, bool whole,
                      std::vector<SDL_Rect>& parts) const;
    // Writes the window pixels of `rect`, a rectangle within shown(), from `picture`, in its
    // format, at `to` with rows `pitch` bytes apart.
    void scale(const SDL_Surface& picture, const SDL_Rect& rect, char* to,
               std::ptrdiff_t pitch) const;
    // The window outside shown(): up to four rectangles, none empty.
    std::vector<SDL_Rect> bars() const;

private:
    template <typename Pixel>
    void scale_row(const char* source, int left, int count, char* to) const;

    int picture_w_ = 0;
    int picture_h_ = 0;
    int window_w_ = 0;
    int window_h_ = 0;
    SDL_Rect shown_{0, 0, 0, 0};
    // For each column and row of shown(), the picture's column and row it shows.
    std::vector<int> from_x_;
    std::vector<int> from_y_;
    // For each picture column and one past the last, the first column of shown() that shows it or
    // a later one: where each run of window columns showing one picture column begins.
    std::vector<int> first_x_;
    // The whole factor the picture is shown at, if it is one; otherwise 0.
    int factor_ = 0;
};

} // namespace gfx

#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace gfx {

class Damage;

// Where a frame is drawn: the surface, and the damage list that notes what is drawn on it, if
// any. A bare surface converts to a canvas that notes nothing.
struct Canvas {
    Canvas(SDL_Surface* surface, Damage* damage = nullptr) : surface(surface), damage(damage) {}

    SDL_Surface* surface;
    Damage* damage;
};

// The parts of a picture that a frame may have changed since the frame before it, found from what
// the two frames drew: every drawing is noted with its place and what it showed (an image, and a
// version of it that changes whenever its pixels do). A pixel can only differ between the frames
// where the n-th drawing of one frame differs from the n-th of the other, so those drawings' old
// and new places are all that changed. A frame with no frame before it changes everything.
class Damage {
public:
    // A finished frame that changed nothing, for showing the last picture again: presented, it
    // sends only what the window system asks for.
    static Damage none();

    // Starts a frame on `surface`; the frame drawn since the previous start becomes the one to
    // compare with.
    Canvas begin(SDL_Surface* surface);
    void note(const SDL_Rect& place, const void* image, std::uint64_t version = 0);
    // Compares the frame with the one before it, within a picture of `width` × `height`.
    void finish(int width, int height);

    // After finish: the whole picture changed; otherwise only `rects()`, maybe none.
    bool whole() const { return whole_; }
    const std::vector<SDL_Rect>& rects() const { return rects_; }

    // Past this many rectangles, or this share of the picture, presenting it whole is cheaper.
    static constexpr std::size_t max_rects = 24;
    static constexpr double max_share = 0.5;

private:
    struct Drawing {
        SDL_Rect place;
        const void* image;
        std::uint64_t version;
    };
    static bool same(const Drawing& a, const Drawing& b);
    // Calls `change(n, now, before)` for the n-th drawings of the two frames wherever they differ;
    // one of them is null where its frame drew fewer.
    template <typename Change> void for_each_change(Change change) const;
    void add(SDL_Rect rect);

    std::vector<Drawing> drawn_;
    std::vector<Drawing> previous_;
    bool have_previous_ = false;
    bool started_ = false;
    bool whole_ = true;
    SDL_Rect picture_{};
    std::vector<SDL_Rect> rects_;
};

} // namespace gfx

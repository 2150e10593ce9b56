#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace gfx {

class Background;
class Damage;

// Where a frame is drawn: the surface, and the damage list that takes the frame's drawings, if
// any. A bare surface converts to a canvas that draws at once.
struct Canvas {
    Canvas(SDL_Surface* surface, Damage* damage = nullptr) : surface(surface), damage(damage) {}

    SDL_Surface* surface;
    Damage* damage;
};

// A frame's drawings, in order, and the parts of the picture the frame changed since the frame
// before it, found from what the two frames drew: every drawing comes with its place and what it
// shows (an image, and a version of it that changes whenever its pixels do). A pixel can only
// differ between the frames where the n-th drawing of one frame differs from the n-th of the
// other, so those drawings' old and new places are all that changed.
//
// The drawings are held until the frame is finished, and then only the changed parts are drawn:
// under each, the background again and every drawing of the frame that reaches into it, clipped
// to it. That holds only while the surface still has the frame before on it, which the caller
// says at begin(); otherwise, and for a frame with no frame before it, all of it is drawn.
class Damage {
public:
    // A finished frame that changed nothing, for showing the last picture again: presented, it
    // sends only what the window system asks for.
    static Damage none();

    // Starts a frame on `surface`; the frame drawn since the previous start becomes the one to
    // compare with. `kept`: the surface holds, pixel for pixel, the frame this list drew last.
    Canvas begin(SDL_Surface* surface, bool kept);
    // Copies `image` (none to draw nothing) at `place`, showing what `shown` and `version` name.
    void draw(SDL_Surface* image, const SDL_Rect& place, const void* shown,
              std::uint64_t version = 0);
    // Lays `background` over the whole picture, in its composition numbered `version`.
    void draw(const Background& background, std::uint64_t version);
    // Compares the frame with the one before it and draws it on the surface, whole or in the
    // parts it changed.
    void finish();
    // Draws the finished frame whole on `surface`, which is of the frame's own size and format:
    // what the frame drawn in its parts must come to.
    void draw_whole(SDL_Surface* surface) const;

    // After finish: the whole picture was drawn; otherwise only `rects()`, maybe none.
    bool whole() const { return whole_; }
    const std::vector<SDL_Rect>& rects() const { return rects_; }

    // Past this many rectangles, or this share of the picture, drawing and presenting it whole
    // is cheaper.
    static constexpr std::size_t max_rects = 24;
    static constexpr double max_share = 0.5;

private:
    struct Drawing {
        SDL_Rect place;
        const void* shown;
        std::uint64_t version;
        SDL_Surface* image;
        const Background* background;
    };
    static bool same(const Drawing& a, const Drawing& b);
    // Calls `change(n, now, before)` for the n-th drawings of the two frames wherever they differ;
    // one of them is null where its frame drew fewer.
    template <typename Change> void for_each_change(Change change) const;
    // The rectangles that changed, merged where they touch; the whole picture past the limits.
    void find_rects();
    void add(SDL_Rect rect);
    // The frame's drawings on `surface`, within `part` of it.
    void draw_part(SDL_Surface* surface, const SDL_Rect& part) const;

    std::vector<Drawing> drawn_;
    std::vector<Drawing> previous_;
    SDL_Surface* surface_ = nullptr;
    bool kept_ = false;
    bool have_previous_ = false;
    bool started_ = false;
    bool whole_ = true;
    SDL_Rect picture_{};
    std::vector<SDL_Rect> rects_;
};

} // namespace gfx

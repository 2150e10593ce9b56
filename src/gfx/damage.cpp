/*
 * Records what a frame draws, compares it with the frame before, and repaints only where the two
 * differ. A frame runs from begin through the draw calls to finish; nothing recorded reaches the
 * surface before finish, so images and backgrounds must stay alive until then, and longer if
 * draw_whole is to be used. Changed places become rectangles that do not touch, and draw_part
 * replays the recorded list inside them.
 */
#include "gfx/damage.h"

#include "gfx/background.h"

#include <algorithm>

namespace gfx {

namespace {

// Overlapping or side by side.
bool touch(const SDL_Rect& a, const SDL_Rect& b) {
    // The bounds are inclusive, so a rectangle at x 0, 10 wide, touches one starting at x 10;
    // meeting at a corner counts too.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

long area(const SDL_Rect& rect) {
    return static_cast<long>(rect.w) * rect.h;
}

long area_of(const std::vector<SDL_Rect>& rects) {
    long sum = 0;
    for (const SDL_Rect& rect : rects) {
        sum += area(rect);
    }
    return sum;
}

} // namespace

Damage Damage::none() {
    Damage damage;
    // Begun twice so that a previous frame exists: two empty lists then compare as equal, and
    // finish leaves no rectangles and not a whole redraw. The null surface keeps it from drawing.
    damage.begin(nullptr, true);
    damage.begin(nullptr, true);
    damage.finish();
    return damage;
}

Canvas Damage::begin(SDL_Surface* surface, bool kept) {
    if (started_) {
        // The last frame's list becomes the one to compare with; the older list is cleared and its
        // storage used again.
        previous_.swap(drawn_);
        have_previous_ = true;
    }
    drawn_.clear();
    started_ = true;
    surface_ = surface;
    kept_ = kept;
    return {surface, this};
}

void Damage::draw(SDL_Surface* image, const SDL_Rect& place, const void* shown,
                  std::uint64_t version) {
    drawn_.push_back({place, shown, version, image, nullptr});
}

void Damage::draw(const Background& background, std::uint64_t version) {
    const SDL_Rect all{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
    drawn_.push_back({all, &background, version, nullptr, &background});
}

// Compares by position in the list, not by identity. If A, B, C becomes A, X, B, C, positions 1, 2
// and 3 all count as changed, so a steady drawing order keeps the damage small.
template <typename Change> void Damage::for_each_change(Change change) const {
    const std::size_t n = std::max(drawn_.size(), previous_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Drawing* now = i < drawn_.size() ? &drawn_[i] : nullptr;
        const Drawing* before = i < previous_.size() ? &previous_[i] : nullptr;
        if (!now || !before || !same(*now, *before)) {
            change(i, now, before);
        }
    }
}

// The image pointer is not compared, so pixels changed in place go unnoticed unless `shown` or the
// version changes as well.
bool Damage::same(const Drawing& a, const Drawing& b) {
    return SDL_RectEquals(&a.place, &b.place) && a.shown == b.shown && a.version == b.version;
}

void Damage::finish() {
    rects_.clear();
    // Set before find_rects, because add clips to it and the share of damaged area is measured
    // against it.
    picture_ = {0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
    whole_ = !have_previous_ || !kept_;
    if (!whole_) {
        find_rects();
    }
    if (!surface_) {
        return;
    }
    // find_rects can also set whole_, and it empties rects_ when it does, so nothing is painted
    // twice.
    if (whole_) {
        draw_part(surface_, picture_);
    }
    for (const SDL_Rect& rect : rects_) {
        draw_part(surface_, rect);
    }
}

void Damage::draw_whole(SDL_Surface* surface) const {
    draw_part(surface, {0, 0, surface->w, surface->h});
}

// Replays in recorded order, so what lies under and over a changed drawing is restored with it.
void Damage::draw_part(SDL_Surface* surface, const SDL_Rect& part) const {
    SDL_SetClipRect(surface, &part);
    for (const Drawing& drawing : drawn_) {
        if (!SDL_HasIntersection(&drawing.place, &part)) {
            continue;
        }
        if (drawing.background) {
            // This copy writes to the pixels directly and does not heed the clip rectangle, so it
            // is given the part itself.
            drawing.background->copy(surface, part);
        } else if (drawing.image) {
            // The blit clips and moves its target rectangle to what it drew.
            SDL_Rect place = drawing.place;
            SDL_BlitSurface(drawing.image, nullptr, surface, &place);
        }
    }
    SDL_SetClipRect(surface, nullptr);
}

void Damage::find_rects() {
    const int width = picture_.w;
    const int height = picture_.h;
    for_each_change([&](std::size_t, const Drawing* now, const Drawing* before) {
        if (now) {
            add(now->place);
        }
        // The old place is repainted too, or a moved drawing would leave its former picture
        // behind.
        if (before) {
            add(before->place);
        }
    });
    // The kept rectangles do not overlap, so their summed area counts no pixel twice.
    whole_ = rects_.size() > max_rects || area_of(rects_) > max_share * width * height;
    if (whole_) {
        rects_.clear();
    }
}

void Damage::add(SDL_Rect rect) {
    SDL_Rect inside;
    if (!SDL_IntersectRect(&rect, &picture_, &inside)) {
        return;
    }
    // Merged with whatever it touches, again and again, until it touches nothing kept.
    for (std::size_t i = 0; i < rects_.size();) {
        if (touch(inside, rects_[i])) {
            const SDL_Rect kept = inside;
            SDL_UnionRect(&kept, &rects_[i], &inside);
            rects_[i] = rects_.back();
            rects_.pop_back();
            // Starts over because the grown rectangle may reach one already passed. With
            // (0,0,10,10) and (5,20,30,10) kept, adding (20,5,5,15) misses the first, joins the
            // second as (5,5,30,25), and now touches the first, ending as (0,0,35,30).
            i = 0;
        } else {
            ++i;
        }
    }
    rects_.push_back(inside);
}

} // namespace gfx

#include "gfx/damage.h"

#include <algorithm>

namespace gfx {

namespace {

// Overlapping or side by side.
bool touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

} // namespace

Canvas Damage::begin(SDL_Surface* surface) {
    if (started_) {
        previous_.swap(drawn_);
        have_previous_ = true;
    }
    drawn_.clear();
    started_ = true;
    return {surface, this};
}

void Damage::note(const SDL_Rect& place, const void* image, std::uint64_t version) {
    drawn_.push_back({place, image, version});
}

void Damage::finish(int width, int height) {
    rects_.clear();
    whole_ = !have_previous_;
    if (whole_) {
        return;
    }
    window_ = {0, 0, width, height};
    const std::size_t n = std::max(drawn_.size(), previous_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Drawing* now = i < drawn_.size() ? &drawn_[i] : nullptr;
        const Drawing* before = i < previous_.size() ? &previous_[i] : nullptr;
        if (now && before && SDL_RectEquals(&now->place, &before->place) &&
            now->image == before->image && now->version == before->version) {
            continue;
        }
        if (now) {
            add(now->place);
        }
        if (before) {
            add(before->place);
        }
    }
    long area = 0;
    for (const SDL_Rect& rect : rects_) {
        area += static_cast<long>(rect.w) * rect.h;
    }
    if (rects_.size() > max_rects || area > max_share * width * height) {
        whole_ = true;
        rects_.clear();
    }
}

void Damage::add(SDL_Rect rect) {
    SDL_Rect inside;
    if (!SDL_IntersectRect(&rect, &window_, &inside)) {
        return;
    }
    // Merged with whatever it touches, again and again, until it touches nothing kept.
    for (std::size_t i = 0; i < rects_.size();) {
        if (touch(inside, rects_[i])) {
            const SDL_Rect kept = inside;
            SDL_UnionRect(&kept, &rects_[i], &inside);
            rects_[i] = rects_.back();
            rects_.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    rects_.push_back(inside);
}

} // namespace gfx

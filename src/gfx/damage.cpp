#include "gfx/damage.h"

#include <algorithm>
#include <utility>

namespace gfx {

namespace {

// Overlapping or side by side.
bool touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

long area_of(const std::vector<SDL_Rect>& rects) {
    long area = 0;
    for (const SDL_Rect& rect : rects) {
        area += static_cast<long>(rect.w) * rect.h;
    }
    return area;
}

// `rects` without what lies in `cut`: each rectangle that meets it leaves up to four strips.
void cut_out(std::vector<SDL_Rect>& rects, const SDL_Rect& cut) {
    const std::size_t n = rects.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_Rect r = rects[i];
        SDL_Rect common;
        if (!SDL_IntersectRect(&r, &cut, &common)) {
            continue;
        }
        rects[i] = {};
        const int bottom = common.y + common.h;
        const SDL_Rect strips[] = {
            {r.x, r.y, r.w, common.y - r.y},
            {r.x, bottom, r.w, r.y + r.h - bottom},
            {r.x, common.y, common.x - r.x, common.h},
            {common.x + common.w, common.y, r.x + r.w - common.x - common.w, common.h},
        };
        for (const SDL_Rect& strip : strips) {
            if (!SDL_RectEmpty(&strip)) {
                rects.push_back(strip);
            }
        }
    }
    std::erase_if(rects, [](const SDL_Rect& r) { return SDL_RectEmpty(&r); });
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

void Damage::note(const SDL_Rect& place, const void* image, std::uint64_t version,
                  const SDL_Rect& core) {
    drawn_.push_back({place, image, version, core});
}

void Damage::finish(int width, int height) {
    rects_.clear();
    plan_ = {};
    whole_ = !have_previous_;
    if (whole_) {
        return;
    }
    window_ = {0, 0, width, height};
    std::vector<std::size_t> moved;
    const std::size_t n = std::max(drawn_.size(), previous_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Drawing* now = i < drawn_.size() ? &drawn_[i] : nullptr;
        const Drawing* before = i < previous_.size() ? &previous_[i] : nullptr;
        if (now && before && SDL_RectEquals(&now->place, &before->place) &&
            now->image == before->image && now->version == before->version) {
            continue;
        }
        if (now && before && now->image == before->image && now->version == before->version &&
            now->place.w == before->place.w && now->place.h == before->place.h &&
            !SDL_RectEmpty(&now->core)) {
            moved.push_back(i);
        }
        if (now) {
            add(now->place);
        }
        if (before) {
            add(before->place);
        }
    }
    const long most = static_cast<long>(max_share * width * height);
    whole_ = rects_.size() > max_rects || area_of(rects_) > most;
    plan_moves(moved);
    if (plan_.rects.size() > max_plan_rects || area_of(plan_.rects) > most) {
        plan_ = {whole_, {}, whole_ ? std::vector<SDL_Rect>{} : rects_};
    }
    if (whole_) {
        rects_.clear();
    }
}

void Damage::plan_moves(const std::vector<std::size_t>& moved) {
    plan_ = {false, {}, rects_};
    std::vector<std::pair<std::size_t, SDL_Rect>> targets; // drawing number, where it went
    for (const std::size_t i : moved) {
        const Drawing& now = drawn_[i];
        const Drawing& before = previous_[i];
        const SDL_Point by{now.place.x - before.place.x, now.place.y - before.place.y};
        const SDL_Rect old_core{before.place.x + now.core.x, before.place.y + now.core.y,
                                now.core.w, now.core.h};
        // Both ends within the window.
        SDL_Rect from;
        if (!SDL_IntersectRect(&old_core, &window_, &from)) {
            continue;
        }
        SDL_Rect to{from.x + by.x, from.y + by.y, from.w, from.h};
        if (!SDL_IntersectRect(&to, &window_, &to)) {
            continue;
        }
        from = {to.x - by.x, to.y - by.y, to.w, to.h};
        // The window shows the old core there only if nothing drawn later covered it, and no
        // earlier move has written over it since.
        bool intact = true;
        for (std::size_t j = i + 1; j < previous_.size() && intact; ++j) {
            intact = !SDL_HasIntersection(&previous_[j].place, &from);
        }
        for (const auto& target : targets) {
            intact = intact && !SDL_HasIntersection(&target.second, &from);
        }
        if (!intact) {
            continue;
        }
        plan_.moves.push_back({from, {to.x, to.y}});
        targets.emplace_back(i, to);
        cut_out(plan_.rects, to);
    }
    // What was drawn over a moved part in this frame is sent from the frame.
    for (const auto& [i, to] : targets) {
        for (std::size_t j = i + 1; j < drawn_.size(); ++j) {
            SDL_Rect over;
            if (SDL_IntersectRect(&drawn_[j].place, &to, &over)) {
                plan_.rects.push_back(over);
            }
        }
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

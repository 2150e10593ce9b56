#include "gfx/damage.h"

#include <algorithm>
#include <span>
#include <utility>

namespace gfx {

namespace {

// Overlapping or side by side.
bool touch(const SDL_Rect& a, const SDL_Rect& b) {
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

SDL_Rect moved(const SDL_Rect& r, int x, int y) {
    return {r.x + x, r.y + y, r.w, r.h};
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

Damage Damage::none() {
    Damage damage;
    damage.begin(nullptr);
    damage.begin(nullptr);
    damage.finish(0, 0);
    return damage;
}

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
                  const SDL_Rect& core, const std::vector<SDL_Rect>* bands) {
    drawn_.push_back({place, image, version, core, bands});
}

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

bool Damage::same(const Drawing& a, const Drawing& b) {
    return SDL_RectEquals(&a.place, &b.place) && a.image == b.image && a.version == b.version;
}

void Damage::finish(int width, int height) {
    rects_.clear();
    planned_ = false;
    whole_ = !have_previous_;
    if (whole_) {
        return;
    }
    window_ = {0, 0, width, height};
    for_each_change([&](std::size_t, const Drawing* now, const Drawing* before) {
        if (now) {
            add(now->place);
        }
        if (before) {
            add(before->place);
        }
    });
    whole_ = rects_.size() > max_rects || area_of(rects_) > max_share * width * height;
    if (whole_) {
        rects_.clear();
    }
}

const Damage::Move_plan& Damage::move_plan() const {
    if (!planned_) {
        plan_moves();
        planned_ = true;
    }
    return plan_;
}

void Damage::plan_moves() const {
    plan_ = {true, {}, {}};
    if (!have_previous_) {
        return;
    }
    // Each change's own boxes, band by band and not merged with others, so that cutting a move's
    // target out of them leaves only the strips it did not cover.
    std::vector<SDL_Rect> boxes;
    const auto add_box = [&](const SDL_Rect& box) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&box, &window_, &inside)) {
            boxes.push_back(inside);
        }
    };
    const auto add_bands = [&](const Drawing* now, const Drawing* before) {
        const Drawing& d = now ? *now : *before;
        const SDL_Rect all{0, 0, d.place.w, d.place.h};
        const std::span<const SDL_Rect> bands =
            d.bands ? std::span<const SDL_Rect>(*d.bands) : std::span<const SDL_Rect>(&all, 1);
        for (const SDL_Rect& band : bands) {
            const SDL_Rect a = now ? moved(band, now->place.x, now->place.y) : SDL_Rect{};
            const SDL_Rect b = before ? moved(band, before->place.x, before->place.y) : SDL_Rect{};
            if (now && before && touch(a, b)) {
                SDL_Rect both;
                SDL_UnionRect(&a, &b, &both);
                add_box(both);
            } else {
                for (const SDL_Rect* r : {now ? &a : nullptr, before ? &b : nullptr}) {
                    if (r) {
                        add_box(*r);
                    }
                }
            }
        }
    };
    std::vector<std::pair<std::size_t, SDL_Rect>> targets; // drawing number, where it went
    // Parts of the targets sent again from the frame: what a move carried that was not the old
    // core in the window, and what this frame drew over a target.
    std::vector<SDL_Rect> resent;
    for_each_change([&](std::size_t i, const Drawing* now, const Drawing* before) {
        if (now && before && now->image == before->image && now->version == before->version &&
            now->bands == before->bands) {
            add_bands(now, before);
        } else {
            if (now) {
                add_bands(now, nullptr);
            }
            if (before) {
                add_bands(nullptr, before);
            }
        }
        if (!now || !before || now->image != before->image || now->version != before->version ||
            now->place.w != before->place.w || now->place.h != before->place.h ||
            2 * area(now->core) < area(now->place)) {
            // A core under half the image would cut the rest into strips for little.
            return;
        }
        const SDL_Point by{now->place.x - before->place.x, now->place.y - before->place.y};
        // Both ends within the window.
        SDL_Rect from;
        const SDL_Rect old_core = moved(now->core, before->place.x, before->place.y);
        if (!SDL_IntersectRect(&old_core, &window_, &from)) {
            return;
        }
        SDL_Rect to = moved(from, by.x, by.y);
        if (!SDL_IntersectRect(&to, &window_, &to)) {
            return;
        }
        from = moved(to, -by.x, -by.y);
        // The window shows the old core only where nothing drawn later covered it and no earlier
        // move has written over it since; what it moves from elsewhere is sent again. A move that
        // would carry mostly such parts is not worth making.
        const std::size_t first_stale = resent.size();
        long stale_area = 0;
        const auto spoilt = [&](const SDL_Rect& over) {
            SDL_Rect part;
            if (SDL_IntersectRect(&over, &from, &part)) {
                resent.push_back(moved(part, by.x, by.y));
                stale_area += area(part);
            }
        };
        for (std::size_t j = i + 1; j < previous_.size(); ++j) {
            spoilt(previous_[j].place);
        }
        for (const auto& target : targets) {
            spoilt(target.second);
        }
        if (2 * stale_area > area(from)) {
            resent.resize(first_stale);
            return;
        }
        plan_.moves.push_back({from, {to.x, to.y}});
        targets.emplace_back(i, to);
    });
    const long most = static_cast<long>(max_share * window_.w * window_.h);
    if (plan_.moves.empty()) {
        // Nothing moves: the merged rectangles send each pixel once.
        plan_ = {whole_, {}, rects_};
        return;
    }
    plan_.whole = false;
    plan_.rects = std::move(boxes);
    for (const auto& target : targets) {
        cut_out(plan_.rects, target.second);
    }
    // What was drawn over a moved part in this frame is sent from the frame. It is often much the
    // same as what the move carried of that drawing in the frame before, so the two are sent as
    // one where that sends no more.
    for (const auto& [i, to] : targets) {
        for (std::size_t j = i + 1; j < drawn_.size(); ++j) {
            SDL_Rect over;
            if (SDL_IntersectRect(&drawn_[j].place, &to, &over)) {
                resent.push_back(over);
            }
        }
    }
    for (std::size_t a = 0; a < resent.size(); ++a) {
        for (std::size_t b = a + 1; b < resent.size(); ++b) {
            SDL_Rect both;
            SDL_UnionRect(&resent[a], &resent[b], &both);
            if (area(both) <= area(resent[a]) + area(resent[b])) {
                resent[a] = both;
                resent[b] = resent.back();
                resent.pop_back();
                b = a;
            }
        }
    }
    plan_.rects.insert(plan_.rects.end(), resent.begin(), resent.end());
    if (plan_.rects.size() > max_plan_rects || area_of(plan_.rects) > most) {
        plan_ = {whole_, {}, rects_};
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

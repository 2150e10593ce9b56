#include "gfx/scaled_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gfx {
namespace {

// A whole factor is taken when it fills at least this share of the fitting factor's width.
constexpr double whole_factor_share = 0.8;

// The picture pixel under the centre of each of `shown` window pixels.
std::vector<int> lookup(int picture, int shown) {
    std::vector<int> from(static_cast<std::size_t>(std::max(shown, 0)));
    for (int i = 0; i < shown; ++i) {
        from[static_cast<std::size_t>(i)] =
            static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * picture /
                             (2 * static_cast<std::int64_t>(shown)));
    }
    return from;
}

// The first and one past the last window pixel of `from` showing picture pixels [begin, end).
std::pair<int, int> span_of(const std::vector<int>& from, int begin, int end) {
    const auto first = std::lower_bound(from.begin(), from.end(), begin);
    const auto last = std::lower_bound(first, from.end(), end);
    return {static_cast<int>(first - from.begin()), static_cast<int>(last - from.begin())};
}

} // namespace

Scaled_view::Scaled_view(int picture_w, int picture_h, int window_w, int window_h)
    : picture_w_(picture_w), picture_h_(picture_h), window_w_(std::max(window_w, 0)),
      window_h_(std::max(window_h, 0)) {
    if (picture_w <= 0 || picture_h <= 0) {
        return;
    }
    // As wide as the window when its shape is taller than the picture's, else as high.
    int w = window_w_;
    int h = static_cast<int>(static_cast<std::int64_t>(window_w_) * picture_h / picture_w);
    if (h > window_h_) {
        h = window_h_;
        w = static_cast<int>(static_cast<std::int64_t>(window_h_) * picture_w / picture_h);
    }
    const int whole = w / picture_w;
    if (whole >= 1 && whole * picture_w >= whole_factor_share * w) {
        w = whole * picture_w;
        h = whole * picture_h;
    }
    shown_ = {(window_w_ - w) / 2, (window_h_ - h) / 2, w, h};
    from_x_ = lookup(picture_w, w);
    from_y_ = lookup(picture_h, h);
    factor_ = w % picture_w == 0 ? w / picture_w : 0;
}

SDL_Rect Scaled_view::window_rect(const SDL_Rect& part) const {
    const int x0 = std::max(part.x, 0);
    const int y0 = std::max(part.y, 0);
    const int x1 = std::min(part.x + part.w, picture_w_);
    const int y1 = std::min(part.y + part.h, picture_h_);
    if (x0 >= x1 || y0 >= y1) {
        return {shown_.x, shown_.y, 0, 0};
    }
    const auto [left, right] = span_of(from_x_, x0, x1);
    const auto [top, bottom] = span_of(from_y_, y0, y1);
    return {shown_.x + left, shown_.y + top, right - left, bottom - top};
}

namespace {

template <typename Pixel>
void look_up(const char* source, const int* columns, int count, char* to) {
    const auto* in = reinterpret_cast<const Pixel*>(source);
    auto* out = reinterpret_cast<Pixel*>(to);
    for (int x = 0; x < count; ++x) {
        out[x] = in[columns[x]];
    }
}

// A row widened `K` times, `count` window columns from window column `left` of the picture's
// row: each picture pixel read once and written K times, with no table, as the compiler can
// write whole registers of them at once.
template <typename Pixel, int K> void widen(const char* source, int left, int count, char* to) {
    const auto* in = reinterpret_cast<const Pixel*>(source) + left / K;
    auto* out = reinterpret_cast<Pixel*>(to);
    int x = 0;
    // The rest of a block the part begins inside.
    for (int i = left % K; i != 0 && i < K && x < count; ++i) {
        out[x++] = *in;
    }
    in += left % K != 0;
    const int blocks = (count - x) / K;
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < K; ++i) {
            out[x + b * K + i] = in[b];
        }
    }
    x += blocks * K;
    in += blocks;
    while (x < count) {
        out[x++] = *in;
    }
}

template <typename Pixel>
void scale_row(int factor, const char* source, const int* columns, int left, int count, char* to) {
    switch (factor) {
    case 2:
        return widen<Pixel, 2>(source, left, count, to);
    case 3:
        return widen<Pixel, 3>(source, left, count, to);
    case 4:
        return widen<Pixel, 4>(source, left, count, to);
    default:
        return look_up<Pixel>(source, columns, count, to);
    }
}

} // namespace

void Scaled_view::scale(const SDL_Surface& picture, const SDL_Rect& rect, char* to,
                        std::ptrdiff_t pitch) const {
    const auto* pixels = static_cast<const char*>(picture.pixels);
    const int bytes = picture.format->BytesPerPixel;
    const int left = rect.x - shown_.x;
    const std::size_t row_bytes = static_cast<std::size_t>(rect.w) * bytes;
    const int* columns = from_x_.data() + left;
    const bool same_width = shown_.w == picture_w_;
    int last_row = -1;
    char* last = nullptr;
    for (int y = 0; y < rect.h; ++y, to += pitch) {
        const int row = from_y_[static_cast<std::size_t>(rect.y - shown_.y + y)];
        // Rows that show the same picture row are the same.
        if (row == last_row) {
            std::memcpy(to, last, row_bytes);
            continue;
        }
        const char* source = pixels + static_cast<std::ptrdiff_t>(row) * picture.pitch;
        if (same_width) {
            std::memcpy(to, source + static_cast<std::ptrdiff_t>(left) * bytes, row_bytes);
        } else if (bytes == 4) {
            scale_row<std::uint32_t>(factor_, source, columns, left, rect.w, to);
        } else if (bytes == 2) {
            scale_row<std::uint16_t>(factor_, source, columns, left, rect.w, to);
        } else {
            for (int x = 0; x < rect.w; ++x) {
                std::memcpy(to + x * bytes, source + columns[x] * bytes, bytes);
            }
        }
        last_row = row;
        last = to;
    }
}

void Scaled_view::window_parts(std::span<const SDL_Rect> rects, bool whole,
                               std::vector<SDL_Rect>& parts) const {
    parts.clear();
    const SDL_Rect picture{0, 0, picture_w_, picture_h_};
    for (const SDL_Rect& rect : whole ? std::span<const SDL_Rect>(&picture, 1) : rects) {
        const SDL_Rect inside = window_rect(rect);
        if (inside.w > 0 && inside.h > 0) {
            parts.push_back(inside);
        }
    }
}

std::vector<SDL_Rect> Scaled_view::bars() const {
    const SDL_Rect& s = shown_;
    const std::array<SDL_Rect, 4> all{{
        {0, 0, window_w_, s.y},
        {0, s.y + s.h, window_w_, window_h_ - s.y - s.h},
        {0, s.y, s.x, s.h},
        {s.x + s.w, s.y, window_w_ - s.x - s.w, s.h},
    }};
    std::vector<SDL_Rect> bars;
    for (const SDL_Rect& bar : all) {
        if (bar.w > 0 && bar.h > 0) {
            bars.push_back(bar);
        }
    }
    return bars;
}

} // namespace gfx

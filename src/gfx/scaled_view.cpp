#include "gfx/scaled_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace gfx {
namespace {

// A whole factor is taken when it fills at least this share of the fitting factor's width.
constexpr double whole_factor_share = 0.8;

// The picture pixel under the centre of each of `shown` window pixels.
std::vector<int> lookup(int picture, int shown) {
    std::vector<int> from(static_cast<std::size_t>(std::max(shown, 0)));
    for (int i = 0; i < shown; ++i) {
        // Doubling both sides puts the sample at the centre without fractions: 4 picture pixels
        // shown on 2 give 1 and 3, and 2 shown on 4 give 0, 0, 1, 1.
        from[static_cast<std::size_t>(i)] =
            static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * picture /
                             (2 * static_cast<std::int64_t>(shown)));
    }
    return from;
}

// The first and one past the last window pixel of `from` showing picture pixels [begin, end).
std::pair<int, int> span_of(const std::vector<int>& from, int begin, int end) {
    // The binary search relies on the table never decreasing. In a shrunk view a part can fall
    // between samples and give an empty span: with the table 1, 3, picture pixel 0 is shown
    // nowhere.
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
    first_x_.resize(static_cast<std::size_t>(picture_w) + 1);
    for (int column = 0; column <= picture_w; ++column) {
        first_x_[static_cast<std::size_t>(column)] = span_of(from_x_, column, column).first;
    }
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

// As many pixels as fill 16 bytes, which GCC and clang (the compilers the game is built with)
// load, shuffle and store as one register where the machine has them.
template <typename Pixel> struct Lanes {
    static constexpr int count = 16 / sizeof(Pixel);
    using type [[gnu::vector_size(16)]] = Pixel;
};
template <typename Pixel> using Register = typename Lanes<Pixel>::type;

template <typename Pixel> void store(Pixel* to, const Register<Pixel>& pixels) {
    std::memcpy(to, &pixels, sizeof pixels);
}

// The `Part`th of the K registers that `pixels` widened K times fill.
template <int K, int Part, typename Pixel, std::size_t... Lane>
Register<Pixel> widened(const Register<Pixel>& pixels, std::index_sequence<Lane...>) {
    // clang and GCC from 12 on have the first; GCC 11 only the second.
#if __has_builtin(__builtin_shufflevector)
    return __builtin_shufflevector(pixels, pixels,
                                   static_cast<int>((Part * sizeof...(Lane) + Lane) / K)...);
#else
    using Lane_numbers [[gnu::vector_size(16)]] = std::make_signed_t<Pixel>;
    return __builtin_shuffle(pixels, Lane_numbers{static_cast<std::make_signed_t<Pixel>>(
                                         (Part * sizeof...(Lane) + Lane) / K)...});
#endif
}

template <typename Pixel, int K, std::size_t... Part>
void widen_register(const Pixel* in, Pixel* out, std::index_sequence<Part...>) {
    Register<Pixel> pixels;
    std::memcpy(&pixels, in, sizeof pixels);
    constexpr auto lanes = std::make_index_sequence<Lanes<Pixel>::count>{};
    (store(out + Part * Lanes<Pixel>::count, widened<K, Part, Pixel>(pixels, lanes)), ...);
}

// A row widened `K` times, `count` window columns from window column `left` of the picture's
// row: each picture pixel read once, a register of them shuffled into K registers.
template <typename Pixel, int K> void widen(const Pixel* in, int left, int count, Pixel* out) {
    in += left / K;
    int x = 0;
    // The rest of a block the part begins inside.
    for (int i = left % K; i != 0 && i < K && x < count; ++i) {
        out[x++] = *in;
    }
    in += left % K != 0;
    constexpr int n = Lanes<Pixel>::count;
    for (; x + n * K <= count; x += n * K, in += n) {
        widen_register<Pixel, K>(in, out + x, std::make_index_sequence<K>{});
    }
    for (int i = 0; x < count; ++i, ++x) {
        out[x] = in[i / K];
    }
}

// Window columns [left, end) of a row shown larger than the picture, into `out` from column
// `left` on, but by no more than a register's pixels, `first` the first window column of each
// picture column's run: each picture pixel fills a register from the start of its run, the next run
// writing over the rest; the last pixels, too near `end` for a register, looked up. One store a
// run, with no loop in it: a loop for longer runs made every run twice as slow.
template <typename Pixel>
void stretch(const Pixel* in, const int* from, const int* first, int left, int end, Pixel* out) {
    constexpr int n = Lanes<Pixel>::count;
    // Where window column 0 would be: before the buffer, where no pointer may point, so as a
    // number, and each store's address made from it lies in the buffer. Indexing `out` from 0
    // instead costs an instruction a run, an eighth of the time.
    const std::uintptr_t column_0 =
        reinterpret_cast<std::uintptr_t>(out) - static_cast<std::uintptr_t>(left) * sizeof(Pixel);
    const auto at = [column_0](int x) {
        return reinterpret_cast<Pixel*>(column_0 + static_cast<std::uintptr_t>(x) * sizeof(Pixel));
    };
    int x = left;
    for (int column = from[left]; x + n <= end; x = first[++column]) {
        store(at(x), Register<Pixel>{} + in[column]);
    }
    for (; x < end; ++x) {
        *at(x) = in[from[x]];
    }
}

// A row shown smaller than the picture, where no two window pixels show the same picture pixel,
// or larger than stretch() takes.
template <typename Pixel> void look_up(const Pixel* in, const int* columns, int count, Pixel* out) {
    for (int x = 0; x < count; ++x) {
        out[x] = in[columns[x]];
    }
}

} // namespace

template <typename Pixel>
void Scaled_view::scale_row(const char* source, int left, int count, char* to) const {
    const auto* in = reinterpret_cast<const Pixel*>(source);
    auto* out = reinterpret_cast<Pixel*>(to);
    switch (factor_) {
    case 2:
        return widen<Pixel, 2>(in, left, count, out);
    case 3:
        return widen<Pixel, 3>(in, left, count, out);
    case 4:
        return widen<Pixel, 4>(in, left, count, out);
    default:
        if (shown_.w > picture_w_ && shown_.w <= Lanes<Pixel>::count * picture_w_) {
            return stretch(in, from_x_.data(), first_x_.data(), left, left + count, out);
        }
        return look_up(in, from_x_.data() + left, count, out);
    }
}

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
            scale_row<std::uint32_t>(source, left, rect.w, to);
        } else if (bytes == 2) {
            scale_row<std::uint16_t>(source, left, rect.w, to);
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

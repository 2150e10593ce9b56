#include "gfx/scaled_view.h"
#include "gfx/sdl_handles.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using harness::text_of;

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(Scaled_view, shows_the_picture_as_large_as_fits_centred_with_its_shape_kept) {
    struct Case {
        int w, h;
        SDL_Rect shown;
    };
    const Case cases[] = {
        {1000, 600, {0, 0, 1000, 600}},
        {1001, 601, {0, 0, 1000, 600}},
        // 1.8: no whole factor fills most of it.
        {1920, 1080, {60, 0, 1800, 1080}},
        // 3 rather than 3.6, and 2 rather than 2.4.
        {3840, 2160, {420, 180, 3000, 1800}},
        {2560, 1440, {280, 120, 2000, 1200}},
        {1366, 768, {43, 0, 1280, 768}},
        {500, 300, {0, 0, 500, 300}},
        {390, 844, {0, 305, 390, 234}},
        {1000, 2000, {0, 700, 1000, 600}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const gfx::Scaled_view view(1000, 600, c.w, c.h);
        EXPECT_TRUE(same_rect(view.shown(), c.shown))
            << c.w << " x " << c.h << ": " << text_of(view.shown());
    }
}

TEST(Scaled_view, bars_and_picture_cover_the_window_once) {
    for (const auto& [window_w, h] :
         {std::pair{1920, 1080}, {1000, 600}, {390, 844}, {1007, 603}}) {
        // Named again, as clang 14 cannot capture a structured binding.
        const int w = window_w;
        const gfx::Scaled_view view(1000, 600, w, h);
        std::vector<int> covered(static_cast<std::size_t>(w) * h);
        auto cover = [&](const SDL_Rect& r) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) {
                    ++covered[static_cast<std::size_t>(y) * w + x];
                }
            }
        };
        cover(view.shown());
        for (const SDL_Rect& bar : view.bars()) {
            cover(bar);
        }
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), w * h) << w << " x " << h;
    }
}

gfx::Surface_ptr picture(int w, int h) {
    gfx::Surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    return surface;
}

void paint(SDL_Surface* s, const SDL_Rect& r, std::mt19937& random) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch);
        for (int x = r.x; x < r.x + r.w; ++x) {
            row[x] = random() & 0xffffff;
        }
    }
}

struct Window_pixels {
    Window_pixels(int w, int h) : w(w), pixels(static_cast<std::size_t>(w) * h, 0xdeadbeef) {}
    void scale(const gfx::Scaled_view& view, const SDL_Surface& from, const SDL_Rect& r) {
        view.scale(from, r, reinterpret_cast<char*>(pixels.data() + r.y * w + r.x), w * 4);
    }
    int w;
    std::vector<std::uint32_t> pixels;
};

// A frame whose changed parts alone are scaled over the frame before it equals the frame scaled
// whole, at every size: fewer window pixels for a part would leave old ones, a part's pixels
// looked up otherwise than the whole frame's would differ.
TEST(Scaled_view, a_frame_scaled_in_parts_equals_the_frame_scaled_whole) {
    const std::pair<int, int> sizes[] = {{1000, 600},  {1920, 1080}, {3840, 2160}, {1366, 768},
                                         {777, 1234},  {700, 420},   {500, 300},   {1003, 601},
                                         {2000, 1200}, {4000, 2400}, {2900, 1740}, {3900, 2340}};
    std::mt19937 random(7);
    const SDL_Rect all{0, 0, 1000, 600};
    for (const auto& [w, h] : sizes) {
        const gfx::Scaled_view view(1000, 600, w, h);
        const gfx::Surface_ptr frame = picture(1000, 600);
        paint(frame.get(), all, random);
        Window_pixels parts(w, h);
        parts.scale(view, *frame, view.shown());
        for (int step = 0; step < 20; ++step) {
            // Thin parts too, one pixel wide or high, as a wall's edge is.
            std::vector<SDL_Rect> changed;
            for (int i = 0; i < 12; ++i) {
                const int pw = 1 + static_cast<int>(random() % (i % 3 == 0 ? 2 : 200));
                const int ph = 1 + static_cast<int>(random() % (i % 3 == 1 ? 2 : 200));
                changed.push_back({static_cast<int>(random() % (1000 - pw + 1)),
                                   static_cast<int>(random() % (600 - ph + 1)), pw, ph});
                paint(frame.get(), changed.back(), random);
            }
            for (const SDL_Rect& part : changed) {
                parts.scale(view, *frame, view.window_rect(part));
            }
        }
        Window_pixels whole(w, h);
        whole.scale(view, *frame, view.shown());
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
            wrong += whole.pixels[i] != parts.pixels[i];
        }
        EXPECT_EQ(wrong, 0U) << w << " x " << h;
    }
}

// Whatever rectangle of the window is scaled, at whatever factor and in either pixel size the game
// meets, each of its pixels is the picture pixel under its centre and no pixel beside it changes.
// Rectangles start and end anywhere, inside a whole factor's block or a register's width from the
// picture's edge, where the rows are widened or stretched a register at a time.
TEST(Scaled_view, every_window_pixel_shows_the_picture_pixel_under_its_centre) {
    std::mt19937 random(5);
    // Whole factors 1 to 5, with bars and without; fractional ones up (runs of one to four window
    // pixels) and down; odd sizes.
    const std::pair<int, int> sizes[] = {
        {1000, 600},  {1003, 601},  {2000, 1200}, {2560, 1440}, {3000, 1800}, {3840, 2160},
        {4000, 2400}, {5000, 3000}, {1800, 1080}, {1366, 768},  {2900, 1740}, {3900, 2340},
        {2777, 1999}, {700, 420},   {390, 844},   {777, 1234},  {333, 200},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565}) {
        const gfx::Surface_ptr frame(
            SDL_CreateRGBSurfaceWithFormat(0, 1000, 600, SDL_BITSPERPIXEL(format), format));
        const int bytes = frame->format->BytesPerPixel;
        for (int y = 0; y < 600; ++y) {
            auto* row = static_cast<std::uint8_t*>(frame->pixels) + y * frame->pitch;
            for (int i = 0; i < 1000 * bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(random());
            }
        }
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, " << w << " x " << h);
            const gfx::Scaled_view view(1000, 600, w, h);
            const SDL_Rect s = view.shown();
            // The whole picture, its right and bottom edges, the parts a frame sends, and any
            // rectangle at all: thin ones too.
            std::vector<SDL_Rect> rects{s,
                                        {s.x + s.w - 1, s.y, 1, s.h},
                                        {s.x + s.w / 2 + 1, s.y + s.h - 3, s.w - s.w / 2 - 1, 3}};
            for (int i = 0; i < 40; ++i) {
                const int pw = 1 + static_cast<int>(random() % 300);
                const int ph = 1 + static_cast<int>(random() % 100);
                rects.push_back(
                    view.window_rect({static_cast<int>(random() % (1000 - pw + 1)),
                                      static_cast<int>(random() % (600 - ph + 1)), pw, ph}));
            }
            for (int i = 0; i < 200; ++i) {
                const int rw = 1 + static_cast<int>(random() % (i % 2 == 0 ? 40 : s.w));
                const int rh = 1 + static_cast<int>(random() % std::min(s.h, 50));
                rects.push_back({s.x + static_cast<int>(random() % (s.w - rw + 1)),
                                 s.y + static_cast<int>(random() % (s.h - rh + 1)), rw, rh});
            }
            // The window exactly as large as it is, so that a write past its end is caught by
            // the sanitizers.
            const std::uint8_t untouched = 0xa5;
            std::vector<std::uint8_t> window(static_cast<std::size_t>(w) * h * bytes, untouched);
            const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(w) * bytes;
            const auto at = [&](int x, int y) { return window.data() + y * pitch + x * bytes; };
            std::size_t wrong = 0;
            std::size_t beside = 0;
            for (const SDL_Rect& r : rects) {
                if (r.w <= 0 || r.h <= 0) {
                    continue;
                }
                view.scale(*frame, r, reinterpret_cast<char*>(at(r.x, r.y)), pitch);
                // A row's pixels and a few either side, and the rows above and below.
                const int x0 = std::max(r.x - 8, 0);
                const int x1 = std::min(r.x + r.w + 8, w);
                for (int y = std::max(r.y - 1, 0); y < std::min(r.y + r.h + 1, h); ++y) {
                    const int from_y = (2 * (y - s.y) + 1) * 600 / (2 * s.h);
                    for (int x = x0; x < x1; ++x) {
                        if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) {
                            beside += std::count(at(x, y), at(x, y) + bytes, untouched) != bytes;
                            continue;
                        }
                        const int from_x = (2 * (x - s.x) + 1) * 1000 / (2 * s.w);
                        wrong += std::memcmp(at(x, y),
                                             static_cast<const std::uint8_t*>(frame->pixels) +
                                                 from_y * frame->pitch + from_x * bytes,
                                             static_cast<std::size_t>(bytes)) != 0;
                    }
                    std::memset(at(x0, y), untouched, static_cast<std::size_t>(x1 - x0) * bytes);
                }
            }
            EXPECT_EQ(wrong, 0U);
            EXPECT_EQ(beside, 0U);
        }
    }
}

// Each picture pixel becomes a square of the whole factor's size; at a fractional factor every
// picture pixel still shows, in rows and columns one pixel wider here and there.
TEST(Scaled_view, shows_every_picture_pixel_in_blocks_of_the_factor) {
    std::mt19937 random(11);
    const gfx::Surface_ptr frame = picture(1000, 600);
    paint(frame.get(), {0, 0, 1000, 600}, random);
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(frame->pixels) +
                                                      y * frame->pitch)[x];
    };
    struct Case {
        int w, h, least, most;
    };
    for (const Case c : {Case{3840, 2160, 3, 3}, Case{1920, 1080, 1, 2}, Case{2000, 1200, 2, 2}}) {
        const gfx::Scaled_view view(1000, 600, c.w, c.h);
        Window_pixels out(c.w, c.h);
        out.scale(view, *frame, view.shown());
        const SDL_Rect s = view.shown();
        // Along the top row, the runs of window pixels that show one picture pixel.
        int column = 0;
        int run = 0;
        bool even = true;
        for (int x = 0; x < s.w; ++x) {
            const std::uint32_t pixel = out.pixels[static_cast<std::size_t>(s.y) * c.w + s.x + x];
            if (pixel != at(column, 0)) {
                even = even && run >= c.least && run <= c.most;
                ++column;
                run = 0;
            }
            ASSERT_EQ(pixel, at(column, 0)) << c.w << " x " << c.h << " at column " << x;
            ++run;
        }
        EXPECT_EQ(column, 999) << c.w << " x " << c.h;
        EXPECT_TRUE(even) << c.w << " x " << c.h;
        // Down the left column too.
        for (int y = 0; y < s.h; ++y) {
            const int row = static_cast<int>((2LL * y + 1) * 600 / (2 * s.h));
            ASSERT_EQ(out.pixels[static_cast<std::size_t>(s.y + y) * c.w + s.x], at(0, row));
        }
    }
}

TEST(Scaled_view, a_part_outside_the_picture_shows_nowhere) {
    const gfx::Scaled_view view(1000, 600, 1920, 1080);
    for (const SDL_Rect part :
         {SDL_Rect{1000, 0, 10, 10}, SDL_Rect{-20, 5, 20, 5}, SDL_Rect{5, 5, 0, 5}}) {
        const SDL_Rect r = view.window_rect(part);
        EXPECT_TRUE(r.w == 0 || r.h == 0) << text_of(part) << " shows at " << text_of(r);
    }
    // Half outside: only its inside shows, within the picture's place.
    const SDL_Rect r = view.window_rect({990, 590, 40, 40});
    EXPECT_TRUE(same_rect(r, {60 + 1782, 1062, 18, 18})) << text_of(r);
}

} // namespace

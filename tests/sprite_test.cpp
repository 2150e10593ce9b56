#include "gfx/load_error.h"
#include "gfx/sprite.h"
#include "harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// A 24-bit BMP with the old 12-byte header, whose sides are unsigned 16-bit numbers.
std::string old_header_bmp(std::uint16_t w, std::uint16_t h) {
    std::string out = "BM";
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const std::size_t row = (w * 3u + 3u) / 4u * 4u;
    u32(static_cast<std::uint32_t>(26 + row * h));
    u32(0);
    u32(26);
    u32(12);
    u16(w);
    u16(h);
    u16(1);
    u16(24);
    if (row * h <= 4096) {
        out.append(row * h, '\x40');
    }
    return out;
}

struct Header_case {
    const char* name;
    std::string bytes;
    bool refused; // before SDL sizes a surface from the header
    int width = 0;
    int height = 0;
};

void PrintTo(const Header_case& c, std::ostream* out) {
    *out << c.name;
}

class Claimed_size : public testing::TestWithParam<Header_case> {};

TEST_P(Claimed_size, HugeImagesAreRefusedBeforeAnyPixelIsRead) {
    const Header_case& c = GetParam();
    std::unique_ptr<SDL_PixelFormat, decltype(&SDL_FreeFormat)> format(
        SDL_AllocFormat(SDL_PIXELFORMAT_RGB888), SDL_FreeFormat);
    ASSERT_TRUE(format);
    const auto bytes = std::as_bytes(std::span<const char>(c.bytes));
    if (c.refused) {
        try {
            (void)gfx::decode_bmp(bytes, "assets/x.bmp", *format);
            FAIL() << "decoded";
        } catch (const gfx::Load_error& error) {
            EXPECT_NE(std::string(error.what()).find("assets/x.bmp: the image claims"),
                      std::string::npos)
                << error.what();
        }
    } else {
        const gfx::Sprite sprite = gfx::decode_bmp(bytes, "assets/x.bmp", *format);
        EXPECT_EQ(sprite.width(), c.width);
        EXPECT_EQ(sprite.height(), c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, Claimed_size,
    testing::Values(
        // Found by the image fuzzer: read as signed, 0xffff looked like -1 and got through, and
        // SDL asked for 17 GB.
        Header_case{"old_header_65535_square", old_header_bmp(0xffff, 0xffff), true},
        Header_case{"old_header_one_too_wide", old_header_bmp(4097, 1), true},
        Header_case{"old_header_small", old_header_bmp(3, 2), false, 3, 2},
        // Found by the image fuzzer: 32768000 pixels wide, two rows top down.
        Header_case{"info_header_32768000_wide", harness::bmp_bytes_claiming(0x01f40000, -2), true},
        Header_case{"info_header_one_too_tall_top_down", harness::bmp_bytes_claiming(2, -4097),
                    true},
        Header_case{"info_header_most_negative_height", harness::bmp_bytes_claiming(2, INT32_MIN),
                    true},
        Header_case{"info_header_top_down", harness::bmp_bytes_claiming(2, -2), false, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A keyed 6 × 4 sprite with black, transparent pixels at `holes`: its core is the largest run of
// whole columns or whole rows without one.
TEST(Sprite, the_core_is_the_largest_band_of_whole_rows_or_columns_without_a_transparent_pixel) {
    struct Case {
        const char* name;
        std::vector<SDL_Point> holes;
        SDL_Rect core;
    };
    const Case cases[] = {
        {"no hole: all of it", {}, {0, 0, 6, 4}},
        {"holes in the side columns: the columns between", {{0, 1}, {5, 3}}, {1, 0, 4, 4}},
        {"a hole in the top row: the rows below, more than the columns beside it",
         {{2, 0}},
         {0, 1, 6, 3}},
        {"holes everywhere: none", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 1}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::Surface_ptr surface(
            SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGB888));
        ASSERT_TRUE(surface);
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 200, 10, 10));
        for (const SDL_Point& p : c.holes) {
            const SDL_Rect pixel{p.x, p.y, 1, 1};
            SDL_FillRect(surface.get(), &pixel, SDL_MapRGB(surface->format, 0, 0, 0));
        }
        gfx::Sprite sprite(std::move(surface));
        sprite.set_colour_key();
        const SDL_Rect& core = sprite.core();
        EXPECT_EQ(core.x, c.core.x);
        EXPECT_EQ(core.y, c.core.y);
        EXPECT_EQ(core.w, c.core.w);
        EXPECT_EQ(core.h, c.core.h);
    }
}

} // namespace

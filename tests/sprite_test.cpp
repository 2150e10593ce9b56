/*
 * Checks that BMP headers claiming too large an image are refused, and that a drawn sprite keeps
 * its colour when its target surface changes. The header cases are built as byte strings, some
 * with no pixel data behind them, and run through one parameterised test that expects either a
 * refusal or the decoded size. The drawing test paints a small keyed sprite, takes two copies of
 * differing opacity, and compares one pixel over four draws on two alternating surfaces.
 */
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
    // Both helpers append the host's own byte order, which matches the format's little-endian
    // fields only on a little-endian machine.
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    // Rows are padded to a multiple of four bytes: 3 pixels take 9 bytes, so the row is 12 and the
    // 3 by 2 image holds 24.
    const std::size_t row = (w * 3u + 3u) / 4u * 4u;
    u32(static_cast<std::uint32_t>(26 + row * h));
    u32(0);
    u32(26);
    u32(12);
    u16(w);
    u16(h);
    u16(1);
    u16(24);
    // Larger images end after the header, so the test never allocates what they claim; 4097 by 1
    // would already need 12292 bytes.
    if (row * h <= 4096) {
        out.append(row * h, '\x40');
    }
    return out;
}

struct Header_case {
    const char* name;
    std::string bytes;
    bool refused; // before SDL sizes a surface from the header
    // Compared only when the image is accepted, so refused cases leave both sides at 0.
    int width = 0;
    int height = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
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
            // Matching the start of the message tells a refusal over size from another load error,
            // such as one for absent pixel data.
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

// The ghost is the character drawn faint. Drawn on one surface, then another, then the first again
// (as after a resize), it must look the same every time, as must every encoded sprite.
TEST(Sprite, looks_the_same_on_every_surface_it_is_drawn_on) {
    const auto surface = [] {
        gfx::Surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGB888));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 200, 180, 160));
        return s;
    };
    gfx::Surface_ptr pixels = surface();
    const SDL_Rect body{4, 4, 8, 8};
    // Black becomes the transparent colour, so only the 8 by 8 body is left to draw.
    SDL_FillRect(pixels.get(), nullptr, 0);
    SDL_FillRect(pixels.get(), &body, SDL_MapRGB(pixels->format, 20, 40, 220));
    gfx::Sprite sprite(std::move(pixels));
    sprite.set_colour_key();
    struct Case {
        const char* name;
        gfx::Sprite sprite;
    };
    Case cases[] = {{"faint", sprite.faint(90)}, {"opaque", sprite.faint(255)}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.sprite.enable_rle();
        std::vector<SDL_Color> seen;
        const gfx::Surface_ptr first = surface();
        const gfx::Surface_ptr second = surface();
        // Each change of target makes SDL map the sprite to its destination again, which drawing
        // twice on one surface would not.
        for (SDL_Surface* target : {first.get(), second.get(), first.get(), second.get()}) {
            // Without a fresh background the faint sprite would blend over its own last drawing
            // and darken at every visit.
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 200, 180, 160));
            gfx::draw(target, c.sprite.surface(), 10, 10);
            // With the sprite at 10, 10 this is its own pixel 8, 8, inside the body, which spans 4
            // to 11.
            seen.push_back(harness::colour_at(target, 18, 18));
        }
        for (const SDL_Color colour : seen) {
            EXPECT_TRUE(harness::same_rgb(colour, seen[0]))
                << int(colour.r) << " " << int(colour.g) << " " << int(colour.b) << " against "
                << int(seen[0].r) << " " << int(seen[0].g) << " " << int(seen[0].b);
        }
    }
}

} // namespace

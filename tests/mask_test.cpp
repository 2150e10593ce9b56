/*
 * Collision masks are checked at three levels: solid blocks placed around each other, single
 * pixels and holes, and sparse patterns compared with a slow per-pixel reference. Masks are mostly
 * drawn from text rows or set pixel by pixel, then passed to the overlap test with the second
 * mask's offset from the first. The last test builds masks from sprites, where the colour key
 * decides which pixels are solid.
 */
#include "gfx/mask.h"
#include "gfx/sprite.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of '#' (solid) and '.' (empty).
gfx::Mask mask_of(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    gfx::Mask mask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            if (rows[y][x] == '#') {
                mask.set(x, y);
            }
        }
    }
    return mask;
}

gfx::Mask solid(int w, int h) {
    return mask_of(std::vector<std::string>(h, std::string(w, '#')));
}

// A per-pixel statement of the overlap test, to check the word-wise one against.
bool reference_overlap(const gfx::Mask& a, const gfx::Mask& b, int dx, int dy) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The offset is where b's top left corner lies in a's coordinates, so a's pixel (70,
            // 1) with offset (68, 1) is b's pixel (2, 0). The bounds are checked before b is read.
            const int bx = x - dx;
            const int by = y - dy;
            if (bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && a.test(x, y) &&
                b.test(bx, by)) {
                return true;
            }
        }
    }
    return false;
}

// An offset of B from A and the expected answer. For a 10 × 8 A and a 4 × 3 B, they overlap
// exactly when dx is -3 to 9 and dy is -2 to 7.
struct Placement {
    const char* name;
    int dx;
    int dy;
    bool overlaps;
};

class Overlap_of_solid_blocks : public testing::TestWithParam<Placement> {};

// A is 10 × 8, B is 4 × 3.
TEST_P(Overlap_of_solid_blocks, PlacedAround) {
    const Placement p = GetParam();
    const gfx::Mask a = solid(10, 8);
    const gfx::Mask b = solid(4, 3);
    EXPECT_EQ(gfx::overlap(a, b, p.dx, p.dy), p.overlaps);
    // Swapping the masks turns the offset round, hence the negated signs.
    EXPECT_EQ(gfx::overlap(b, a, -p.dx, -p.dy), p.overlaps) << "the test is symmetric";
}

// The edge cases come in pairs one pixel apart: at dx -4 B covers columns -4 to -1 and misses, at
// -3 its last column lands on A's column 0. The names become part of the test names, so they must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Placements, Overlap_of_solid_blocks,
                         testing::Values(Placement{"wholly_left", -20, 2, false},
                                         Placement{"wholly_right", 30, 2, false},
                                         Placement{"wholly_above", 3, -10, false},
                                         Placement{"wholly_below", 3, 20, false},
                                         Placement{"touching_left_edge", -4, 2, false},
                                         Placement{"touching_right_edge", 10, 2, false},
                                         Placement{"touching_top_edge", 3, -3, false},
                                         Placement{"touching_bottom_edge", 3, 8, false},
                                         Placement{"touching_corner", 10, 8, false},
                                         Placement{"one_column_in_on_the_left", -3, 2, true},
                                         Placement{"one_pixel_at_the_far_corner", 9, 7, true},
                                         Placement{"negative_offsets_reaching_in", -3, -2, true},
                                         Placement{"inside", 3, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Overlap, SinglePixelsMeetingAtOneWindowPixel) {
    // a's only solid pixel is (70, 1); b's is (2, 0). Placed at (68, 1) they meet; one column
    // further either way they miss.
    gfx::Mask a(100, 3);
    // Column 70 lies beyond the first 64-bit word, so finding this pixel takes more than the first
    // word of the row.
    a.set(70, 1);
    gfx::Mask b(5, 2);
    b.set(2, 0);
    EXPECT_TRUE(gfx::overlap(a, b, 68, 1));
    EXPECT_FALSE(gfx::overlap(a, b, 67, 1));
    EXPECT_FALSE(gfx::overlap(a, b, 69, 1));
    EXPECT_FALSE(gfx::overlap(a, b, 68, 0));
    EXPECT_TRUE(gfx::overlap(b, a, -68, -1));
}

TEST(Overlap, EmptyPixelsInsideTheBoundingBoxesDoNotCollide) {
    const gfx::Mask ring = mask_of({"#####", "#...#", "#...#", "#####"});
    const gfx::Mask dot = mask_of({"#"});
    // The dot falls in the ring's hole at (2, 1), then on its right side at (4, 1).
    EXPECT_FALSE(gfx::overlap(ring, dot, 2, 1));
    EXPECT_TRUE(gfx::overlap(ring, dot, 4, 1));
}

TEST(Overlap, AgreesWithThePixelByPixelStatementAcrossWordBoundaries) {
    // Wide sparse masks with patterns straddling 64-bit words, at many offsets of both signs.
    gfx::Mask a(150, 6);
    gfx::Mask b(90, 5);
    unsigned seed = 7;
    // A fixed seed with unsigned arithmetic, which wraps by definition. Repeated positions only
    // set the same bit again, so each mask has at most 40 solid pixels.
    auto next = [&] { return seed = seed * 1103515245U + 12345U; };
    for (int i = 0; i < 40; ++i) {
        a.set(static_cast<int>(next() % 150), static_cast<int>(next() % 6));
        b.set(static_cast<int>(next() % 90), static_cast<int>(next() % 5));
    }
    int hits = 0;
    // The boxes can meet only for dy -4 to 5 and dx -89 to 149; the loops go past that on all
    // sides to cover complete misses too.
    for (int dy = -6; dy <= 7; ++dy) {
        for (int dx = -95; dx <= 155; ++dx) {
            const bool expected = reference_overlap(a, b, dx, dy);
            ASSERT_EQ(gfx::overlap(a, b, dx, dy), expected) << "dx " << dx << " dy " << dy;
            hits += expected;
        }
    }
    // Without a single hit, an overlap test that always said no would pass.
    EXPECT_GT(hits, 0);
}

TEST(Mask, BuiltFromSprites) {
    SDL_Surface* screen = harness::screen();
    auto image = [&](Uint8 r, Uint8 g, Uint8 b) {
        gfx::Surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, screen->format->format));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, r, g, b));
        return gfx::Sprite(std::move(s));
    };
    // The key must be set before the mask is built, since the mask is made from the sprite as it
    // is then.
    gfx::Sprite black_keyed = image(0, 0, 0);
    black_keyed.set_colour_key();
    const gfx::Mask none = gfx::Mask::from_sprite(black_keyed);
    EXPECT_FALSE(gfx::overlap(none, solid(6, 4), 0, 0))
        << "all-black keyed sprite has no solid bit";
    EXPECT_FALSE(gfx::overlap(solid(6, 4), none, 0, 0));

    const gfx::Sprite black_unkeyed = image(0, 0, 0);
    const gfx::Mask full = gfx::Mask::from_sprite(black_unkeyed);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_TRUE(full.test(x, y)) << "a sprite without a key is solid everywhere";
        }
    }

    // One step of red away from black must still count as solid, which needs a pixel format that
    // keeps red's lowest bit.
    gfx::Sprite near_black = image(1, 0, 0);
    near_black.set_colour_key();
    EXPECT_TRUE(gfx::Mask::from_sprite(near_black).test(3, 2)) << "only pure black is the key";
}

} // namespace

/*
 * Checks the tiled background and the text drawn over it by reading pixels back from the screen
 * surface. A pixel is traced to its tile by comparing it with both pavement images at the same
 * place in a 100 by 50 cell, so no stored reference picture is needed. The composed background is
 * compared with the tile-by-tile one as whole snapshots, and the text test compares snapshots
 * taken before and after drawing. Each test draws the background first.
 */
#include "gfx/background.h"
#include "gfx/text.h"
#include "harness.h"
#include "obstacles/constants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool is_white(SDL_Color c) {
    return c.r == 255 && c.g == 255 && c.b == 255;
}
bool same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Which tile shows at (x, y): compare the window with both tiles at the pixel's place in its cell.
enum class Tile { edge, main, other };
// The window pixel (257, 563) is compared with (57, 13) of both tiles. A pixel that fits both
// tiles is reported as other, just like one that fits neither, so edge and main are returned only
// where the images differ.
Tile tile_at(SDL_Surface* screen, int x, int y) {
    const auto& assets = harness::assets();
    const SDL_Color shown = harness::colour_at(screen, x, y);
    const SDL_Color edge = harness::colour_at(assets.edge_pavement.surface(), x % 100, y % 50);
    const SDL_Color main = harness::colour_at(assets.main_pavement.surface(), x % 100, y % 50);
    if (same(shown, edge) && !same(shown, main)) {
        return Tile::edge;
    }
    if (same(shown, main) && !same(shown, edge)) {
        return Tile::main;
    }
    return Tile::other;
}

TEST(Background, TilesCoverTheWindowWithEdgeRowsAtTopAndBottom) {
    SDL_Surface* screen = harness::screen();
    const auto& assets = harness::assets();
    gfx::draw_background(screen, obstacles::tiling(obstacles::Constants{}), assets.edge_pavement,
                         assets.main_pavement);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            // White is accepted where exactly one tile is white at that place. White that fits
            // neither tile, or both, fails.
            ASSERT_FALSE(is_white(harness::colour_at(screen, x, y)) &&
                         tile_at(screen, x, y) == Tile::other)
                << "white left at " << x << ", " << y;
        }
    }
    // Where the two tiles differ, each band shows only its own tile.
    int edge_seen = 0;
    int main_seen = 0;
    for (int y = 0; y < 600; ++y) {
        // A step of 7 saves work and still visits each column of a tile, since 7 and 100 share no
        // factor.
        for (int x = 0; x < 1000; x += 7) {
            const Tile t = tile_at(screen, x, y);
            // The edge bands are rows 0 to 49 and 550 to 599, one tile high each.
            const bool band = y < 50 || y >= 550;
            if (t == Tile::edge) {
                ASSERT_TRUE(band) << "edge tile at " << x << ", " << y;
                ++edge_seen;
            } else if (t == Tile::main) {
                ASSERT_FALSE(band) << "main tile at " << x << ", " << y;
                ++main_seen;
            }
        }
    }
    // Without these counts the loop would also pass if every sampled pixel came back as other.
    EXPECT_GT(edge_seen, 0);
    EXPECT_GT(main_seen, 0);
}

TEST(Background, ComposedOnceLooksTheSameAsTileByTile) {
    SDL_Surface* screen = harness::screen();
    const auto& assets = harness::assets();
    const gfx::Tiling tiling = obstacles::tiling(obstacles::Constants{});
    gfx::draw_background(screen, tiling, assets.edge_pavement, assets.main_pavement);
    const auto plain = harness::snapshot(screen);
    // Wiping the surface keeps the pixels of the draw before from passing for the output of this
    // one.
    SDL_FillRect(screen, nullptr, 0);
    gfx::Background background(assets.edge_pavement, assets.main_pavement);
    background.draw(screen, tiling);
    EXPECT_EQ(harness::snapshot(screen), plain);
    // The second draw uses the same object again, so reusing what it composed must give the same
    // picture as the first time.
    SDL_FillRect(screen, nullptr, 0);
    background.draw(screen, tiling);
    EXPECT_EQ(harness::snapshot(screen), plain);
}

TEST(Text, BlackGlyphsBlendedOverTheBackgroundWithNoBox) {
    SDL_Surface* screen = harness::screen();
    const auto& assets = harness::assets();
    gfx::draw_background(screen, obstacles::tiling(obstacles::Constants{}), assets.edge_pavement,
                         assets.main_pavement);
    const auto before = harness::snapshot(screen);
    gfx::draw_text(screen, assets.font, "0", 500, 70);
    int black = 0;
    int blended = 0;
    int changed_outside = 0;
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(assets.font.get(), "0", &w, &h);
    const auto after = harness::snapshot(screen);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            // A snapshot holds 4 bytes per pixel in rows of 1000 pixels, so (500, 70) starts at
            // byte 70500 * 4 = 282000.
            const std::size_t i = (static_cast<std::size_t>(y) * 1000 + x) * 4;
            const bool changed = std::memcmp(&before[i], &after[i], 4) != 0;
            const bool inside = x >= 500 && x < 500 + w && y >= 70 && y < 70 + h;
            if (changed && !inside) {
                ++changed_outside;
            }
            if (changed && inside) {
                const SDL_Color c = harness::colour_at(screen, x, y);
                (c.r == 0 && c.g == 0 && c.b == 0) ? ++black : ++blended;
            }
        }
    }
    EXPECT_EQ(changed_outside, 0) << "text starts at its top-left corner, (500, 70)";
    EXPECT_GT(black, 100) << "solid black glyph";
    EXPECT_GT(blended, 10) << "anti-aliased edges";
    // Inside the text's box but away from the glyph the tiles still show.
    EXPECT_EQ(std::memcmp(&before[(70 * 1000 + 500) * 4], &after[(70 * 1000 + 500) * 4], 4), 0);
}

} // namespace

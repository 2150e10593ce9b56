/*
 * Checks that a fractional position is turned into a whole pixel in the same way by to_pixel, by a
 * rectangle's setters and by drawing, so that collisions and pictures cannot drift apart. It also
 * checks that drawing clips at the window's edges. Both parts paint the shared harness screen
 * white first and then read single pixels or whole snapshots back.
 */
#include "gfx/pixel.h"
#include "gfx/rect.h"
#include "gfx/sprite.h"
#include "harness.h"

#include <gtest/gtest.h>

namespace {

struct Pixel_case {
    double position;
    int pixel;
};

class Whole_pixel : public testing::TestWithParam<Pixel_case> {};

TEST_P(Whole_pixel, RectanglesAndDrawingAgree) {
    const auto [position, pixel] = GetParam();
    EXPECT_EQ(gfx::to_pixel(position), pixel);

    // Starts at 0, 0, so a setter that did nothing would be noticed in every case.
    gfx::Rect rect{0, 0, 1, 1};
    rect.set_x(position);
    rect.set_y(position);
    EXPECT_EQ(rect.x, pixel);
    EXPECT_EQ(rect.y, pixel);

    // A one-pixel red image drawn at the position lands on the rectangle's pixel.
    SDL_Surface* screen = harness::screen();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    gfx::Surface_ptr dot(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, screen->format->format));
    SDL_FillRect(dot.get(), nullptr, SDL_MapRGB(screen->format, 255, 0, 0));
    // The shift is a whole number, so the fraction that decides the rounding is kept. For -0.25
    // the pixel is -1 and the shift 11, so the dot is drawn at 10.75 and must land on 10.
    const double shift = 10 - pixel; // keep the dot inside the window
    gfx::draw(screen, dot.get(), position + shift, position + shift);
    // Red has no green and white has full green, so this one channel tells the dot from the
    // background.
    EXPECT_EQ(harness::colour_at(screen, 10, 10).g, 0);
    EXPECT_EQ(harness::colour_at(screen, 11, 11).g, 255);
    EXPECT_EQ(harness::colour_at(screen, 9, 9).g, 255);
}

INSTANTIATE_TEST_SUITE_P(Positions, Whole_pixel,
                         testing::Values(Pixel_case{45, 45}, Pixel_case{45.0, 45},
                                         Pixel_case{299.999, 299}, Pixel_case{300.5, 300},
                                         Pixel_case{-0.25, -1}, Pixel_case{-10, -10},
                                         Pixel_case{-10.5, -11}, Pixel_case{1000.9, 1000}));

TEST(Draw, ClipsAtTheWindowEdges) {
    SDL_Surface* screen = harness::screen();
    gfx::Surface_ptr strip(SDL_CreateRGBSurfaceWithFormat(0, 20, 1, 32, screen->format->format));
    // Columns 0..9 green, 10..19 blue: drawn at x = -10 only the blue half shows.
    SDL_Rect left{0, 0, 10, 1};
    // The whole strip is filled first and the left half then painted over. In the other order the
    // blue would cover the green.
    SDL_FillRect(strip.get(), nullptr, SDL_MapRGB(screen->format, 0, 0, 255));
    SDL_FillRect(strip.get(), &left, SDL_MapRGB(screen->format, 0, 255, 0));

    // Covers both sides just touching the window and well outside it. At -20 the strip's 20
    // columns end right before column 0, and at 1000 they begin right after the last.
    for (double x : {1300.0, 1000.0, -20.0, -25.5}) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
        const auto before = harness::snapshot(screen);
        gfx::draw(screen, strip.get(), x, 100);
        EXPECT_EQ(harness::snapshot(screen), before) << "drawn at x = " << x;
    }
    // Relies on the screen still being white from the last round of the loop, which drew nothing
    // visible.
    gfx::draw(screen, strip.get(), -10, 100);
    EXPECT_EQ(harness::colour_at(screen, 0, 100).b, 255);
    EXPECT_EQ(harness::colour_at(screen, 9, 100).b, 255);
    EXPECT_EQ(harness::colour_at(screen, 10, 100).g, 255); // white again
}

} // namespace

/*
 * Checks how a window size is read from text, written back, and reduced to fit a display when the
 * window opens. Both tests run tables of plain values through pure calls, so no window or display
 * is needed.
 */
#include "machine/window_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using machine::Size;

TEST(Window_size, reads_only_a_whole_size_within_its_bounds) {
    // Both bounds are inclusive: 500x300 and 16384x16384 are accepted, while one less or one more
    // on either tested side gives no size.
    const Size least{500, 300};
    const Size most{16384, 16384};
    struct Case {
        std::string_view text;
        std::optional<Size> size;
    };
    const Case cases[] = {
        {"1200x720", Size{1200, 720}},
        {"500x300", Size{500, 300}},
        {"16384x16384", Size{16384, 16384}},
        {"499x300", std::nullopt},
        {"1200x299", std::nullopt},
        {"16385x600", std::nullopt},
        {"-1200x720", std::nullopt},
        {"1200x", std::nullopt},
        {"x720", std::nullopt},
        {"1200 x 720", std::nullopt},
        {"1200x720x3", std::nullopt},
        {"99999999999x720", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machine::size_from(c.text, least, most), c.size) << c.text;
    }
    EXPECT_EQ(machine::text_of({1400, 700}), "1400x700");
}

TEST(Window_size, opens_smaller_with_its_shape_kept_where_it_would_not_fit) {
    const Size least{500, 300};
    struct Case {
        Size wanted, room, opened;
    };
    // The tighter side sets the scale for both: 560 / 600 turns 1000 into 933, and 1280 / 2000
    // turns 1200 into 768. The minimum is applied last and can break the shape: 16384 by 600
    // scaled to 3840 wide would be about 141 high, and is raised to 300.
    const Case cases[] = {
        {{1000, 600}, {1920, 1050}, {1000, 600}},
        {{1000, 600}, {1000, 600}, {1000, 600}},
        // A small laptop's work area, under a panel.
        {{1000, 600}, {1024, 560}, {933, 560}},
        {{2000, 1200}, {1280, 1400}, {1280, 768}},
        // Never below the least, whatever the room.
        {{1000, 600}, {400, 200}, {500, 300}},
        // Nothing known of the display: no larger than the largest common one.
        {{1000, 600}, {0, 0}, {1000, 600}},
        {{3840, 2160}, {0, 0}, {3840, 2160}},
        {{16384, 16384}, {0, 0}, {2160, 2160}},
        {{16384, 600}, {-1, 0}, {3840, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machine::opening_size(c.wanted, c.room, least), c.opened)
            << c.room.w << " x " << c.room.h;
    }
}

} // namespace

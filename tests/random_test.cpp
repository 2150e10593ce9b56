#include "obstacles/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

// Every kept run depends on these numbers: the waves a seed gives must be the same on every
// build, whatever its standard library. A change here must come with new rules (play::rules).
TEST(Random, a_seed_gives_the_same_numbers_on_every_build) {
    obstacles::Random one(1);
    std::vector<int> whole;
    for (int i = 0; i < 6; ++i) {
        whole.push_back(one.between(-100, 100));
    }
    EXPECT_EQ(whole, (std::vector<int>{-14, -55, -64, 32, 89, 14}));
    EXPECT_EQ(one.uniform(0, 0.3), 0x1.213ae880900f9p-3);
    EXPECT_EQ(one.uniform(0, 0.3), 0x1.6dd05f7bb2189p-6);
    EXPECT_EQ(one.uniform(0, 0.3), 0x1.5e1d34e1bf175p-3);

    obstacles::Random other(20270105);
    EXPECT_EQ(other.pick({-1, 1}), -1);
    EXPECT_EQ(other.between(3, 9), 7);
    EXPECT_EQ(other.between(INT_MIN, INT_MAX), -1085948304);
    EXPECT_EQ(other.between(7, 7), 7);
    EXPECT_EQ(other.between(-5, -3), -3);
}

// Each whole number of a range as likely as the others, the ends included, and no real number
// outside its interval, over ranges small, odd and as wide as an int.
TEST(Random, its_numbers_keep_to_their_range_each_as_likely) {
    obstacles::Random random(99);
    const int draws = 60000;
    std::array<int, 3> counts{};
    for (int i = 0; i < draws; ++i) {
        const int n = random.between(-1, 1);
        ASSERT_TRUE(n >= -1 && n <= 1) << n;
        ++counts[static_cast<std::size_t>(n + 1)];
    }
    for (const int count : counts) {
        // Five standard deviations either way.
        EXPECT_NEAR(count, draws / 3, 600) << "not uniform";
    }
    bool low_half = false;
    bool high_half = false;
    for (int i = 0; i < 1000; ++i) {
        const int n = random.between(INT_MIN, INT_MAX);
        low_half = low_half || n < 0;
        high_half = high_half || n > 0;
        const double x = random.uniform(-2.5, 0.75);
        ASSERT_TRUE(x >= -2.5 && x < 0.75) << x;
        EXPECT_EQ(random.between(5, 5), 5);
    }
    EXPECT_TRUE(low_half && high_half);
}

} // namespace

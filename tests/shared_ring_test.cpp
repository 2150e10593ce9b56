#include "machine/x11/shared_ring.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <random>
#include <vector>

namespace {

TEST(Shared_ring, writes_follow_each_other_and_start_the_ring_again_where_one_would_not_fit) {
    machine::Shared_ring ring(1000);
    EXPECT_EQ(ring.begin(400), 0u);
    EXPECT_TRUE(ring.free(400)) << "the first lap is all free";
    EXPECT_TRUE(ring.end(400)) << "a quarter of the ring or more since the last word asks for one";
    EXPECT_EQ(ring.begin(100), 400u);
    EXPECT_FALSE(ring.end(100));
    EXPECT_EQ(ring.begin(400), 500u);
    EXPECT_TRUE(ring.free(400));
    ring.end(400);

    // 900 written: another 400 would pass the end, so it goes at the start, over the first write.
    EXPECT_EQ(ring.begin(400), 0u);
    EXPECT_FALSE(ring.free(400)) << "the reader has not said it is done with the first write";
    EXPECT_TRUE(ring.word_to_come());
    ring.word_came();
    EXPECT_TRUE(ring.free(400)) << "done with the first write, all that this one covers";
    ring.end(400);

    // Over the 100 after it, and the 400 after that, whose word has not come.
    EXPECT_EQ(ring.begin(500), 400u);
    EXPECT_FALSE(ring.free(500));
    ring.word_came();
    EXPECT_TRUE(ring.free(500));
}

TEST(Shared_ring, asks_for_a_word_once_a_quarter_of_the_ring_is_written_since_the_last) {
    machine::Shared_ring ring(1000);
    std::vector<int> asking;
    for (int i = 1; i <= 10; ++i) {
        ring.begin(100);
        if (ring.end(100)) {
            asking.push_back(i);
        }
    }
    EXPECT_EQ(asking, (std::vector<int>{3, 6, 9}));
}

// A writer that waits as the presenter does, and a reader that lags behind it by chance and says
// it is done with a write only some time after reading it: no write covers a byte not yet read.
TEST(Shared_ring, never_lets_a_write_cover_what_the_reader_has_not_read) {
    constexpr std::size_t size = 4096;
    machine::Shared_ring ring(size);
    std::mt19937 random(11);
    struct Write {
        std::size_t offset;
        std::size_t bytes;
        bool asked;
    };
    std::deque<Write> unread;
    std::vector<int> unread_at(size, 0); // unread writes lying on each byte
    std::size_t words_on_the_way = 0;
    std::size_t words_sent = 0;

    const auto read_one = [&] {
        const Write w = unread.front();
        unread.pop_front();
        for (std::size_t i = w.offset; i < w.offset + w.bytes; ++i) {
            --unread_at[i];
        }
        words_on_the_way += w.asked;
    };
    const auto word_comes = [&] {
        --words_on_the_way;
        ++words_sent;
        ring.word_came();
    };

    int waits = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        // The reader keeps up some of the time, and words come late.
        for (int steps = std::uniform_int_distribution<int>(0, 2)(random);
             steps > 0 && !unread.empty(); --steps) {
            read_one();
        }
        if (words_on_the_way > 0 && random() % 3 == 0) {
            word_comes();
        }
        const std::size_t bytes = std::uniform_int_distribution<std::size_t>(1, size / 2)(random);
        const std::size_t offset = ring.begin(bytes);
        ASSERT_LE(offset + bytes, size);
        while (!ring.free(bytes)) {
            ++waits;
            if (!ring.word_to_come()) {
                while (!unread.empty()) {
                    read_one();
                }
                ring.all_read();
                break;
            }
            // Waiting for the next word: the reader reads until it sends one.
            while (words_on_the_way == 0) {
                ASSERT_FALSE(unread.empty()) << "a word is awaited that no unread write asked for";
                read_one();
            }
            word_comes();
        }
        for (std::size_t i = offset; i < offset + bytes; ++i) {
            ASSERT_EQ(unread_at[i], 0) << "frame " << frame << " writes over unread byte " << i;
            ++unread_at[i];
        }
        unread.push_back({offset, bytes, ring.end(bytes)});
    }
    EXPECT_GT(waits, 1000) << "the writer should have had to wait often";
    EXPECT_GT(words_sent, 1000u);
}

} // namespace

/*
 * Checks that a run turned into text or saved to a file reads back equal, and that anything else
 * found at its path is refused with a reason. Most tests start from one sample run: its text is
 * cut or extended as a plain string and given back to the reader, directly or through a file. The
 * readers answer twice, with the run or nothing and with words in `why`, so both are compared. The
 * tests that touch the disk each make their own scratch directory and share no files.
 */
#include "store/run.h"

#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The sample reaches for the ends of its ranges, so that a number narrowed or read with the wrong
// sign shows up as an unequal run. The seed is the largest 64-bit value.
store::Run a_run() {
    store::Run run;
    run.seed = 18446744073709551615ull;
    run.score = 42;
    run.version = "1.0.0";
    run.rules = 2;
    // Steps count from 0 to 57 and start over, and the flag is set on three frames of every seven:
    // frame 58 gets step 0 and true (58 % 7 is 2), frame 59 step 1 and false.
    for (int i = 0; i < 300; ++i) {
        run.frames.push_back({static_cast<std::uint16_t>(i % 58), i % 7 < 3});
    }
    // Frame, wave, score, height and hash. The last one stands at 300, the number of frames, so
    // 301 is the first frame too far. A negative height and hashes of zero and of all bits set
    // must survive as well.
    run.checkpoints = {{1, 1, 0, 287, 0xcbf29ce484222325},
                       {140, 2, 7, -3, 0},
                       {300, 2, 42, 512, 0xffffffffffffffff}};
    return run;
}

// What a player may do to a run on its way into a bug report, or what an earlier version wrote:
// each still reads as the run it was.
TEST(Run_file, a_run_pasted_or_kept_by_an_earlier_version_still_reads) {
    const store::Run run = a_run();
    const std::string text = store::text_of(run);
    // What the reader should make of the older text: the same run with rules 1 and no checkpoints,
    // as that text carries neither.
    store::Run first_format = run;
    first_format.rules = 1;
    first_format.checkpoints.clear();
    std::string first_text = store::text_of(first_format);
    // Everything before the seed's line is swapped for the older heading, which drops the rules.
    // The line end found with "seed" stays, so the new heading needs none of its own.
    first_text.replace(0, first_text.find("\nseed"), "updraft run 1\nversion 1.0.0");
    first_text.erase(first_text.find("checkpoints"));
    const struct {
        const char* name;
        std::string text;
        store::Run is;
    } cases[] = {
        {"no line's end at its end", text.substr(0, text.size() - 1), run},
        {"a byte-order mark", "\xEF\xBB\xBF" + text, run},
        {"the first format", first_text, first_format},
        {"the first format, its last frame without its line's end",
         first_text.substr(0, first_text.size() - 1), first_format},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(store::run_from(c.text, why), c.is) << why;
        EXPECT_EQ(why, "");
    }
}

// A replay says what first differs: the wave, then the score, the height, the rest of the world.
TEST(Run_file, a_checkpoint_differs_by_what_tells_the_most) {
    // Each case below differs in the named value and in all that follow it, so it is the order of
    // the comparison that is tested: with wave 4, score 13 and height 310, only the wave is told.
    const store::Checkpoint kept{90, 3, 12, 300, 7};
    const struct {
        store::Checkpoint replayed;
        const char* said;
    } cases[] = {
        {kept, ""},
        {{90, 4, 13, 310, 8}, "the wave is 4, not 3"},
        {{90, 3, 11, 310, 8}, "the score is 11, not 12"},
        {{90, 3, 12, 297, 8}, "the height is 297, not 300"},
        {{90, 3, 12, 300, 8}, "the obstacles stand elsewhere"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store::difference(c.replayed, kept), c.said);
    }
}

// A game too long for its run to be read back is not saved as one, and says so.
TEST(Run_file, a_run_too_long_to_read_back_is_not_saved) {
    harness::Scratch_dir scratch;
    const fs::path file = fs::path(scratch.path()) / "best_run.txt";
    ASSERT_EQ(store::save_run(file, a_run()), "");
    store::Run endless = a_run();
    // A frame of step 1000 takes seven bytes as text, "1000 1" and its line end, so a quarter of
    // the limit in frames comes to about 1.75 times the limit.
    endless.frames.assign(store::max_run_bytes / 4, {1000, true});
    const std::string problem = store::save_run(file, endless);
    EXPECT_NE(problem.find("longer than the game reads back"), std::string::npos) << problem;
    std::string why;
    EXPECT_EQ(store::read_run(file, why), a_run()) << "the run kept was touched";
}

TEST(Run_file, a_run_saved_reads_back_as_it_was) {
    harness::Scratch_dir scratch;
    const fs::path file = store::best_run_beside(fs::path(scratch.path()) / "best_score.txt");
    EXPECT_EQ(file.filename(), "best_run.txt");
    EXPECT_EQ(store::save_run(file, a_run()), "");
    std::string why;
    EXPECT_EQ(store::read_run(file, why), a_run());
    EXPECT_EQ(why, "");
    // No frames and no checkpoints is still a run. It is saved over the first one, so reading it
    // back also shows that the old contents are gone.
    store::Run empty;
    empty.version = "1.0.0";
    EXPECT_EQ(store::save_run(file, empty), "");
    EXPECT_EQ(store::read_run(file, why), empty) << why;
}

// Whatever lies at the path, the game says in a line what is wrong and plays on without it.
TEST(Run_file, what_is_not_a_run_is_said_in_a_line_and_not_taken) {
    harness::Scratch_dir scratch;
    const fs::path dir = scratch.path();
    const fs::path file = dir / "best_run.txt";
    const std::string good = store::text_of(a_run());
    const auto write = [&](const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before anything reads it. Binary mode keeps carriage returns as they are given.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    const struct {
        const char* name;
        std::function<void()> make;
        // Part of the reason expected. When empty, as for the link to nothing, the words are left
        // open and only the refusal and the single line are checked.
        const char* said;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"a directory", [&] { fs::create_directory(file); }, "not a regular file"},
        {"a link to nothing", [&] { fs::create_symlink(dir / "gone", file); }, ""},
        {"an endless file", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a file far too long",
         [&] {
             // Resizing needs a file that exists, so an empty one is made first and then grown to
             // one byte past the limit.
             write("");
             fs::resize_file(file, store::max_run_bytes + 1);
         },
         "far too long"},
        {"garbage",
         [&] {
             // The literal is split because a hex escape takes every hex digit after it, and the E
             // of ELF is one.
             write("\x7f"
                   "ELF\x02\x01 garbage");
         },
         "not a run of the game"},
        {"empty", [&] { write(""); }, "not a run of the game"},
        {"cut short", [&] { write(good.substr(0, good.size() / 2)); }, "frame"},
        {"more than its frames", [&] { write(good + "3 1\n"); }, "more than its frames"},
        {"a huge step", [&] { write(good.substr(0, good.find("frames")) + "frames 1\n70000 1\n"); },
         "a step no frame has"},
        {"a huge count",
         [&] { write(good.substr(0, good.find("frames")) + "frames 99999999999\n1 1\n"); },
         "fewer frames than it says"},
        {"a version from the future", [&] { write("updraft run 3\nversion 9.0\n"); },
         "a format this version does not read"},
        {"a version of carriage returns",
         [&] { write("updraft run 1\nversion 1.0\r\r\nseed 1\nscore 0\nframes 0\n"); },
         "heading is not a run's"},
        {"a heading cut short", [&] { write("updraft run 1\nversion 1.0.0\nseed x\n"); },
         "heading is not a run's"},
        {"no rules", [&] { write("updraft run 2\nversion 1.1\nseed 1\nscore 0\nframes 0\n"); },
         "heading is not a run's"},
        {"no checkpoints", [&] { write(good.substr(0, good.find("checkpoints"))); },
         "checkpoints are not a run's"},
        {"checkpoints out of order",
         [&] {
             // Two checkpoints at frame 9: an equal frame already counts as out of order. The
             // reason counts from 1, so it names the second.
             write(good.substr(0, good.find("checkpoints")) +
                   "checkpoints 2\n9 1 0 1 a\n9 1 0 1 a\n");
         },
         "checkpoint 2 is not"},
        {"a checkpoint past the last frame",
         [&] { write(good.substr(0, good.find("checkpoints")) + "checkpoints 1\n301 1 0 1 a\n"); },
         "checkpoint 1 is not"},
        {"a hash that is no number",
         [&] { write(good.substr(0, good.find("checkpoints")) + "checkpoints 1\n3 1 0 1 xyz\n"); },
         "checkpoint 1 is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // Removes a link itself and not what it points to. It must come before `make`, as a FIFO
        // or a link cannot be created where something already lies.
        fs::remove_all(file, ignored);
        c.make();
        std::string why;
        EXPECT_EQ(store::read_run(file, why), std::nullopt);
        if (*c.said) {
            EXPECT_NE(why.find(c.said), std::string::npos) << why;
        }
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

} // namespace

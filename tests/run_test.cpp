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

store::Run a_run() {
    store::Run run;
    run.seed = 18446744073709551615ull;
    run.score = 42;
    run.version = "1.0.0";
    for (int i = 0; i < 300; ++i) {
        run.frames.push_back({static_cast<std::uint16_t>(i % 58), i % 7 < 3});
    }
    return run;
}

TEST(Run_file, a_run_saved_reads_back_as_it_was) {
    harness::Scratch_dir scratch;
    const fs::path file = store::best_run_beside(fs::path(scratch.path()) / "best_score.txt");
    EXPECT_EQ(file.filename(), "best_run.txt");
    EXPECT_EQ(store::save_run(file, a_run()), "");
    std::string why;
    EXPECT_EQ(store::read_run(file, why), a_run());
    EXPECT_EQ(why, "");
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
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    const struct {
        const char* name;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"a directory", [&] { fs::create_directory(file); }, "not a regular file"},
        {"a link to nothing", [&] { fs::create_symlink(dir / "gone", file); }, ""},
        {"an endless file", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a file far too long",
         [&] {
             write("");
             fs::resize_file(file, store::max_run_bytes + 1);
         },
         "far too long"},
        {"garbage",
         [&] {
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
        {"a version from the future", [&] { write("updraft run 2\nversion 9.0\n"); },
         "a format this version does not read"},
        {"a version of carriage returns",
         [&] { write("updraft run 1\nversion 1.0\r\r\nseed 1\nscore 0\nframes 0\n"); },
         "heading is not a run's"},
        {"a heading cut short", [&] { write("updraft run 1\nversion 1.0.0\nseed x\n"); },
         "heading is not a run's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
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

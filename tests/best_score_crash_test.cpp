#include "harness.h"
#include "store/best_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using store::Best_score;
using store::parse_best_score;

namespace fs = std::filesystem;
using harness::content_of;

namespace {

// 1, 22, 333, ... : rising, and no best is the start of a later one, so a save cut short can
// never pass for a whole best.
std::vector<int> rising_bests() {
    std::vector<int> bests;
    for (int digit = 1; digit <= 9; ++digit)
        bests.push_back(std::stoi(std::string(static_cast<std::size_t>(digit), char('0' + digit))));
    bests.push_back(INT_MAX);
    return bests;
}

class Best_score_crash : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "best_score_crash.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
};

TEST_F(Best_score_crash, killed_while_saving_leaves_no_file_or_one_whole_best) {
    const std::vector<int> bests = rising_bests();
    std::vector<std::string> whole;
    for (int best : bests)
        whole.push_back(std::to_string(best));
    const fs::path file = dir / "best_score.txt";

    const auto start_saving = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int best : bests)
                Best_score(file).update(best);
            ::_exit(0);
        }
        return child;
    };
    const auto reap = [](pid_t child) {
        int status = 0;
        pid_t waited;
        do
            waited = ::waitpid(child, &status, 0);
        while (waited == -1 && errno == EINTR);
        EXPECT_EQ(waited, child) << std::strerror(errno);
        return status;
    };
    const auto clear_dir = [&] {
        for (const auto& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
    };

    // The kills are spread over the time a whole run of saves takes on this machine now, so
    // that a busy or a fast machine still sees most of them land while the child is saving.
    std::vector<std::chrono::steady_clock::duration> runs;
    for (int i = 0; i < 5; ++i) {
        clear_dir();
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = start_saving();
        ASSERT_NE(child, -1) << std::strerror(errno);
        ASSERT_EQ(reap(child), 0) << "an uninterrupted run of saves failed";
        runs.push_back(std::chrono::steady_clock::now() - start);
    }
    std::sort(runs.begin(), runs.end());
    const auto whole_run = std::chrono::duration_cast<std::chrono::microseconds>(runs[2]);

    constexpr std::mt19937::result_type seed = 20240611;
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> delay_us(0, whole_run.count());

    // Kills that found a file but had not let the child finish: the rounds that test anything.
    int killed_midway = 0;
    // At least 200 rounds, and more, up to 1000, until 50 kills have landed midway.
    for (int round = 0; round < 200 || (killed_midway < 50 && round < 1000); ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) +
                     ", a whole run " + std::to_string(whole_run.count()) + " us");
        clear_dir();
        const auto delay = std::chrono::microseconds(delay_us(random));

        const pid_t child = start_saving();
        ASSERT_NE(child, -1) << std::strerror(errno);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        const int status = reap(child);

        const bool finished = WIFEXITED(status);
        if (finished)
            ASSERT_EQ(WEXITSTATUS(status), 0);
        else
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        if (!fs::exists(file)) {
            EXPECT_FALSE(finished) << "the child saved every best but left no file";
        } else {
            killed_midway += finished ? 0 : 1;
            const std::string saved = content_of(file);
            if (finished)
                EXPECT_EQ(saved, whole.back());
            else
                EXPECT_NE(std::find(whole.begin(), whole.end(), saved), whole.end())
                    << "file holds " << testing::PrintToString(saved);
        }
        // The next game's save takes away whatever temporary the killed one left.
        Best_score(file).update(0);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"best_score.txt"});
    }
    EXPECT_GE(killed_midway, 50) << "too few kills landed while the child was saving";
}

} // namespace

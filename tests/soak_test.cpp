#include "autopilot.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

using harness::content_of;

using autopilot::Autoplay;
using autopilot::Game_record;
using autopilot::Kind;

std::string report(const std::vector<Game_record>& games) {
    std::map<std::string, int> deaths;
    int best = 0;
    int most_modes = 0;
    long long total = 0;
    for (const Game_record& game : games) {
        ++deaths[std::string(game.gave_up ? "after giving up, in " : "while steering, in ") +
                 autopilot::name_of(game.died_in)];
        best = std::max(best, game.score);
        most_modes = std::max(most_modes, game.modes_survived);
        total += game.score;
    }
    std::string text =
        std::to_string(games.size()) + " games, best score " + std::to_string(best) +
        ", mean score " +
        std::to_string(games.empty() ? 0 : total / static_cast<long long>(games.size())) +
        ", most waves survived " + std::to_string(most_modes) + "; deaths:";
    for (const auto& [where, count] : deaths) {
        text.append(" ").append(std::to_string(count)).append(" ").append(where).append(";");
    }
    return text;
}

// The wave that must follow `kind`: the next in the list of kinds, which is the cycle's order.
Kind successor(Kind kind) {
    return obstacles::kinds[(static_cast<std::size_t>(kind) + 1) % obstacles::kinds.size()];
}

// The peak resident size since the last reset, in KiB, and a reset for the next game. Without a
// kernel that can reset it, the present size instead.
long peak_rss_kib_and_reset() {
    std::ifstream status("/proc/self/status");
    std::string line;
    long hwm = -1;
    long rss = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            hwm = std::stol(line.substr(6));
        } else if (line.rfind("VmRSS:", 0) == 0) {
            rss = std::stol(line.substr(6));
        }
    }
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear ? hwm : rss;
}

bool bare_digits(const std::string& text) {
    return !text.empty() && text.size() <= 10 && (text == "0" || text[0] != '0') &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Three rounds of the cycle, each kind of wave faster every round, from each of three seeds.
class Autopilot : public testing::TestWithParam<std::uint64_t> {};

TEST_P(Autopilot, SteersThroughThreeRoundsOfEveryMode) {
    harness::In_scratch_dir inside;
    const std::uint64_t seed = GetParam();
    obstacles::Random random(seed);
    Autoplay play(10);
    play.give_up_after = [](int) { return 12; };
    play.stop = [](const std::vector<Game_record>&) { return true; };
    play.run(harness::screen(), harness::assets(), random);
    ASSERT_EQ(play.games.size(), 1u) << report(play.games);
    const Game_record& game = play.games[0];
    std::printf("seed %llu: %d waves survived, score %d, %.0f s of play\n",
                static_cast<unsigned long long>(seed), game.modes_survived, game.score,
                static_cast<double>(game.game_ms) / 1000);
    EXPECT_TRUE(game.gave_up) << "died in the " << autopilot::name_of(game.died_in)
                              << " wave after " << game.modes_survived << " waves";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Autopilot, testing::Values(1u, 2u, 4u));

// Which part of the soak this process plays, from UPDRAFT_SOAK_PART and UPDRAFT_SOAK_PARTS: part k
// of n plays games k, k + n, k + 2n and so on of the hundred, so that n processes side by side
// play the same games as one process alone.
struct Part {
    int index = 0;
    int count = 1;
};

Part soak_part() {
    const char* index = std::getenv("UPDRAFT_SOAK_PART");
    const char* count = std::getenv("UPDRAFT_SOAK_PARTS");
    Part part;
    if (index && count) {
        part = {std::atoi(index), std::atoi(count)};
    }
    return part;
}

TEST(Soak, HundredGamesAndTwoHoursOfPlay) {
    constexpr int all_games = 100;
    constexpr std::uint64_t all_play_ms = 2ULL * 60 * 60 * 1000;
    const Part part = soak_part();
    ASSERT_TRUE(part.count >= 1 && part.index >= 0 && part.index < part.count);
    const std::size_t min_games = (all_games - part.index + part.count - 1) / part.count;
    const std::uint64_t min_play_ms = all_play_ms / part.count;
    // Game j of this part is game `global(j)` of the hundred, and starts from a seed of its own.
    const auto global = [&](int j) { return part.index + j * part.count; };
    const auto seed_of = [](int game) { return 20240611 + static_cast<std::uint64_t>(game); };
    harness::In_scratch_dir inside;
    obstacles::Random random(seed_of(global(0)));
    Autoplay play(10);
    // From one to three rounds of the cycle, so that games end in every kind of wave.
    play.give_up_after = [&](int index) { return 4 + global(index) % 9; };
    std::uint64_t play_ms = 0;
    play.stop = [&](const std::vector<Game_record>& played) {
        return played.size() >= min_games && play_ms >= min_play_ms;
    };

    int last_score = 0;
    std::size_t game_of_last_score = 0;
    bool have_kind = false;
    Kind kind = Kind::rocket;
    int cycle_breaks = 0;
    int score_drops = 0;
    play.after_frame = [&](const play::Game& game) {
        if (game_of_last_score != play.games.size()) {
            game_of_last_score = play.games.size();
            last_score = 0;
            have_kind = false;
        }
        if (game.counter.value < last_score) {
            ++score_drops;
        }
        last_score = game.counter.value;
        const Kind now = autopilot::kind_of(*game.mode);
        if (!have_kind ? now != Kind::rocket : now != kind && now != successor(kind)) {
            ++cycle_breaks;
        }
        have_kind = true;
        kind = now;
    };

    int best = 0;
    int bad_files = 0;
    std::vector<long> peak_kib;
    play.after_game_over = [&](const Game_record& record) {
        random = obstacles::Random(seed_of(global(static_cast<int>(play.games.size()))));
        play_ms += record.game_ms;
        best = std::max(best, record.score);
        const std::string saved = content_of("best_score.txt");
        if (best > 0 && (!bare_digits(saved) || saved != std::to_string(best))) {
            ++bad_files;
            ADD_FAILURE() << "after game " << play.games.size() << " best_score.txt holds "
                          << testing::PrintToString(saved) << ", the best is " << best;
        }
        peak_kib.push_back(peak_rss_kib_and_reset());
    };
    play.run(harness::screen(), harness::assets(), random);

    std::printf("%s\n%.1f h of play\n", report(play.games).c_str(),
                static_cast<double>(play_ms) / 3.6e6);
    EXPECT_GE(play.games.size(), min_games);
    EXPECT_GE(play_ms, min_play_ms);
    EXPECT_EQ(score_drops, 0);
    EXPECT_EQ(cycle_breaks, 0);
    EXPECT_EQ(bad_files, 0);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back in its quarantine, hundreds of MiB of it, so the
    // resident size grows by design; the plain build checks it.
    std::printf("no memory check under AddressSanitizer\n");
#else
    // From the tenth game, once the caches have filled, to the last: over twenty games or more in
    // one process, which each part of the plain build's three plays.
    if (peak_kib.size() >= 30) {
        std::printf("peak RSS: game 10 %ld KiB, last game (%zu) %ld KiB\n", peak_kib[9],
                    peak_kib.size(), peak_kib.back());
        EXPECT_LE(peak_kib.back() - peak_kib[9], 1024) << "memory grows from game to game";
    } else {
        std::printf("part %d of %d: %zu games, too few to check memory; fewer parts check it\n",
                    part.index + 1, part.count, peak_kib.size());
    }
#endif
}

} // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// One frame of play as the game took it: the step it moved the world by, and whether SPACE was
// held.
struct Run_frame {
    std::uint16_t step = 0;
    bool space = false;
    bool operator==(const Run_frame&) const = default;
};

// A whole game, as a game of the same version plays it again: the seed of its waves, and every
// frame's step and keys; with the score it ended with and the version that played it.
struct Run {
    std::uint64_t seed = 0;
    int score = 0;
    std::string version;
    std::vector<Run_frame> frames;
    bool operator==(const Run&) const = default;
};

// No step of a frame is longer than this: the screen loop caps it far below.
inline constexpr int max_run_step = 1000;
// No more than this is read of a run's file: over six hours of play at 250 frames a second.
inline constexpr std::size_t max_run_bytes = std::size_t{32} << 20;

// A run as its file holds it: a line naming the format, then the version, the seed, the score
// and the frames, one a line ("STEP 0" or "STEP 1", SPACE held).
std::string text_of(const Run& run);
// The run that `text` holds; none, with `why` saying in a few words what is wrong, for anything
// else.
std::optional<Run> run_from(std::string_view text, std::string& why);

// best_run.txt in the directory of the best score file; empty for an empty path.
std::filesystem::path best_run_beside(const std::filesystem::path& best_score_file);

// The run in `file`, read by the saved files' rules; none for a missing file, and for anything
// else that is not a run, with `why` saying what is wrong. Never throws.
std::optional<Run> read_run(const std::filesystem::path& file, std::string& why);

// Replaces `file` with `run`, by the saved files' rules; returns what went wrong, in a line for
// the player after the path, or nothing. Never throws.
std::string save_run(const std::filesystem::path& file, const Run& run);

} // namespace store

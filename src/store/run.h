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

// What a game was after one of its frames, so that a replay that goes another way is caught
// where it parts, not only at its end.
struct Checkpoint {
    // The frame's number, counted from 1.
    std::uint64_t frame = 0;
    // Which wave it is in, counted from 1.
    int wave = 0;
    int score = 0;
    // The character's height: the top of its picture, in pixels from the top of the window.
    int height = 0;
    // Of everything in the world, down to the last bit of every position.
    std::uint64_t hash = 0;
    bool operator==(const Checkpoint&) const = default;
};

// A whole game, as a game with the same rules plays it again: the seed of its waves, and every
// frame's step and keys; with the score it ended with, the version that played it, the rules it
// was played by, and what the game was at points along the way.
struct Run {
    std::uint64_t seed = 0;
    int score = 0;
    std::string version;
    // Runs in the first format were played by the first rules, and hold no checkpoints.
    int rules = 1;
    std::vector<Run_frame> frames;
    std::vector<Checkpoint> checkpoints;
    bool operator==(const Run&) const = default;
};

// What differs between a checkpoint a replay came to and the one its run holds for the same
// frame, for the player: "the score is 12, not 13"; empty when they are the same.
std::string difference(const Checkpoint& replayed, const Checkpoint& kept);

// No step of a frame is longer than this: the screen loop caps it far below.
inline constexpr int max_run_step = 1000;
// No more than this is read of a run's file: over six hours of play at 250 frames a second. A run
// longer than that is not saved either.
inline constexpr std::size_t max_run_bytes = std::size_t{32} << 20;

// A run as its file holds it: a line naming the format, then the version, the rules, the seed,
// the score and the frames, one a line ("STEP 0" or "STEP 1", SPACE held), then the checkpoints,
// one a line ("FRAME WAVE SCORE HEIGHT HASH", the hash in hexadecimal). The reader also takes
// the first format, which has no rules and no checkpoints.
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
// the player after the path, or nothing. Never throws. `lock` false when the caller holds the
// save lock already, as when the run is saved with the score it set.
std::string save_run(const std::filesystem::path& file, const Run& run, bool lock = true);

} // namespace store

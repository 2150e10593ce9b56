#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace store {

struct Parsed_best_score {
    std::optional<int> value;
    // Why there is no value, for the player to read on stderr; empty when there is one.
    std::string_view problem;
};

// The whole text must be one int, optionally signed, with white space around it.
Parsed_best_score parse_best_score(std::string_view text);

// No more than this is ever read from the file: a best score with any sensible white space
// around it is far shorter, and nothing at the path can make the game read or allocate more.
inline constexpr std::size_t max_best_score_bytes = 64;

// What became of a new best.
enum class Saved {
    ours,
    // Another game saved a best at least as high meanwhile, which was kept.
    theirs,
    // Not saved: the file could not be read or replaced, or there is none to keep.
    not_saved,
};

class Best_score {
public:
    // Never throws: a missing file reads as 0, a bad one as 0 with one line on log. `file` may
    // be a symbolic link; the file it leads to is the one read and replaced. An empty `file`
    // keeps no best score: it reads as 0 and nothing is saved.
    explicit Best_score(std::filesystem::path file = "best_score.txt",
                        std::ostream& log = std::cerr);

    // Sets value, then replaces the file atomically; a failure is logged, never thrown. A file
    // that could not be read, or is not a regular file, is never replaced. When another game has
    // saved a best at least as high since this one read the file, that best is kept and becomes
    // value. Once the file is replaced, `with_it`, if any, runs under the same save lock: what it
    // saves beside the best (its run) is saved with it, as one save, and never with another
    // game's best.
    Saved update(int new_best_score, const std::function<void()>& with_it = {});

    int value = 0;

private:
    void report(std::string_view first, std::string_view second = {}, std::string_view third = {});

    std::filesystem::path path;
    // The path as the reports name it.
    std::string shown_path;
    std::ostream& log_stream;
    // The file exists but could not be read: it may hold a best this user cannot see.
    bool unreadable = false;
    // What the file held when it was read, to tell whether another game has saved since.
    std::optional<int> stored;
};

} // namespace store

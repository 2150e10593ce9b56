#pragma once

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string_view>

namespace store {

struct Parsed_best_score {
    std::optional<int> value;
    // Why there is no value, for the player to read on stderr; empty when there is one.
    std::string_view problem;
};

// The whole text must be one int, optionally signed, with white space around it.
Parsed_best_score parse_best_score(std::string_view text);

// Where a best score is kept. An empty path keeps none: it reads as 0 and nothing is saved.
struct Best_score_file {
    std::filesystem::path path = "best_score.txt";
    // Missing directories on the way are made, mode 0700, by the first save.
    bool make_directories = false;
};

class Best_score {
public:
    // Never throws: a missing file reads as 0, a bad one as 0 with one line on log.
    explicit Best_score(std::filesystem::path file = "best_score.txt",
                        std::ostream& log = std::cerr);
    explicit Best_score(const Best_score_file& file, std::ostream& log = std::cerr);

    // Sets value, then replaces the file atomically; a failure is logged, never thrown.
    void update(int new_best_score);

    int value = 0;

private:
    void report(std::string_view first, std::string_view second = {}, std::string_view third = {});

    std::filesystem::path path;
    std::ostream& log_stream;
    bool make_directories = false;
};

} // namespace store

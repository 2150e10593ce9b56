/*
 * Keeps one whole number in a small text file and settles whose score stands when two games save
 * to it. The constructor loads the file and remembers in `stored` what it held; update compares
 * that with what the file holds at the moment of saving. A change in between means another game
 * has saved, and its score wins if it is at least as high.
 */
#include "store/best_score.h"

#include "os/file.h"
#include "store/saved_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace store {

namespace {

constexpr std::string_view white_space = " \t\n\r\v\f";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

using os::Found_file;

// Gives nothing for a file that is not regular, is too long or does not parse, so update sees no
// rival score in it.
std::optional<int> value_in(const Found_file& found) {
    if (found.kind != Found_file::regular || found.text.size() > max_best_score_bytes)
        return std::nullopt;
    return parse_best_score(found.text).value;
}

} // namespace

Parsed_best_score parse_best_score(std::string_view text) {
    std::string_view number = trim(text, white_space);
    if (number.empty())
        return {std::nullopt, "holds no number"};
    // The sign is dropped here for the digit check alone. "-5" keeps its minus in `number` and
    // gives -5, while "+-5" fails, as a minus is left among the digits.
    std::string_view digits = number;
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit))
        return {std::nullopt, "not a whole number"};
    // from_chars takes a leading '-' but not a '+'.
    if (number.front() == '+')
        number.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // With the digits checked, range is what can still fail: 2147483648 does not fit a 32-bit int.
    if (result.ec != std::errc{})
        return {std::nullopt, "number out of range"};
    return {value, {}};
}

Best_score::Best_score(std::filesystem::path file, std::ostream& log)
    : path(std::move(file)), log_stream(log) {
    if (path.empty())
        return;
    try {
        // Once, here, so that a report need not allocate.
        shown_path = path.string();
        const Read_file read = read_saved_file(path, max_best_score_bytes, "a best score",
                                               "reading the best score as 0");
        // Set before the early return, as update relies on it to leave such a file alone.
        unreadable = read.unreadable;
        if (!read.text) {
            if (!read.problem.empty())
                report(read.problem);
            return;
        }
        const Parsed_best_score parsed = parse_best_score(*read.text);
        // Stays empty for a file that does not parse, which matches what value_in gives for it
        // later, so an unchanged bad file is not taken for another game's save.
        stored = parsed.value;
        if (parsed.value)
            value = *parsed.value;
        else
            report(parsed.problem, ", reading the best score as 0");
    } catch (const std::exception& failure) {
        value = 0;
        report("cannot be read (", failure.what(), "), reading the best score as 0");
    }
}

Saved Best_score::update(int new_best_score, const std::function<void()>& with_it) {
    // Set before anything can fail, so the new best counts in this game even when it is not saved.
    value = new_best_score;
    // Said once already, when it was read.
    if (unreadable || path.empty())
        return Saved::not_saved;
    try {
        std::optional<int> saved;
        bool theirs = false;
        const std::string problem = save_file(
            path, max_best_score_bytes, "best score",
            [&](const Found_file& now) -> std::optional<std::string> {
                // Another game has saved since this one read the file: its best stays if
                // it is as high.
                saved = value_in(now);
                // With 10 stored and a new best of 15, a file now at 20 is theirs, while one at
                // 12, or still at 10, is replaced by 15.
                theirs = saved != stored && saved && *saved >= new_best_score;
                if (theirs)
                    return std::nullopt;
                return std::to_string(new_best_score);
            },
            true, with_it);
        if (!problem.empty()) {
            report(problem);
            return Saved::not_saved;
        }
        if (theirs) {
            value = *saved;
            stored = saved;
            return Saved::theirs;
        }
        // The next update then compares the file with this save and does not mistake it for
        // another game's.
        stored = new_best_score;
        return Saved::ours;
    } catch (const std::exception& failure) {
        report("could not save the best score (", failure.what(), ")");
        return Saved::not_saved;
    }
}

// Takes the message in parts so that the handlers for std::bad_alloc need not allocate.
void Best_score::report(std::string_view first, std::string_view second, std::string_view third) {
    try {
        log_stream << shown_path << ": " << first << second << third << '\n';
    } catch (...) {
        // A log stream set to throw must not take the game down with it.
    }
}

} // namespace store

/*
 * Holds settings as key and value pairs, in memory and in a text file with one key=value per line.
 * The constructor parses the file once, and get looks only in memory. set changes memory first,
 * then has save_file read the file again and merges the one new pair into what is there, so that
 * other keys saved by another game survive. Those other pairs are copied into memory on the way.
 */
#include "store/settings.h"

#include "os/file.h"
#include "store/saved_file.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace store {

namespace {

using os::Found_file;

// The carriage return is included so that files with Windows line ends parse; the newline is not,
// since lines are already split at it.
constexpr std::string_view blanks = " \t\r";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Neither '=' nor a blank may be in a key, so a pair written as a line parses back to the same
// key.
bool is_key(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

struct Parsed {
    std::vector<std::pair<std::string, std::string>> lines;
    // The first line that is not `key=value`, from 1; 0 when there is none.
    int bad_line = 0;
};

// Blank lines are skipped; any other line that is not `key=value` is left out.
Parsed parse(std::string_view text) {
    Parsed parsed;
    int number = 0;
    while (!text.empty()) {
        // A last line without a newline ends where the text ends; the similar bound below keeps
        // remove_prefix within the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = trim(line.substr(0, equals));
        if (equals == std::string_view::npos || !is_key(key)) {
            if (parsed.bad_line == 0)
                parsed.bad_line = number;
            continue;
        }
        // Only the first '=' separates: a=b=c gives key a with value b=c, and a= gives an empty
        // value.
        const std::string_view value = trim(line.substr(equals + 1));
        // A repeated key keeps its first place and takes its last value.
        auto same = std::find_if(parsed.lines.begin(), parsed.lines.end(),
                                 [&](const auto& pair) { return pair.first == key; });
        if (same != parsed.lines.end())
            same->second = value;
        else
            parsed.lines.emplace_back(key, value);
    }
    return parsed;
}

std::string text_of(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text;
    for (const auto& [key, value] : lines)
        text += key + '=' + value + '\n';
    return text;
}

void put(std::vector<std::pair<std::string, std::string>>& lines, std::string_view key,
         std::string_view value) {
    auto same = std::find_if(lines.begin(), lines.end(),
                             [&](const auto& pair) { return pair.first == key; });
    if (same != lines.end())
        same->second = value;
    else
        lines.emplace_back(key, value);
}

} // namespace

std::filesystem::path settings_file_beside(const std::filesystem::path& best_score_file) {
    // No best score file means no settings file either; with an empty path Settings works in
    // memory alone.
    if (best_score_file.empty())
        return {};
    return best_score_file.parent_path() / "settings.txt";
}

Settings::Settings(std::filesystem::path file, std::ostream& log)
    : path_(std::move(file)), log_(log) {
    if (path_.empty())
        return;
    try {
        shown_path_ = path_.string();
        const Found_file found = os::read_regular_file(path_, max_settings_bytes);
        switch (found.kind) {
        case Found_file::missing:
            return;
        case Found_file::unreadable:
            // Makes set stop after changing memory, since writing could lose settings that this
            // game cannot see.
            unreadable_ = true;
            report("cannot be read (" + found.error.message(),
                   "), playing with the usual settings; the file will not be overwritten");
            return;
        case Found_file::not_regular:
            report("cannot be read (" + std::string(found.what),
                   ", not a regular file), playing with the usual settings");
            return;
        case Found_file::regular:
            break;
        }
        if (found.text.size() > max_settings_bytes) {
            report("far too long to be the game's settings, playing with the usual settings");
            return;
        }
        Parsed parsed = parse(found.text);
        if (parsed.bad_line != 0)
            report("line " + std::to_string(parsed.bad_line),
                   " is not a setting (key=value), left out");
        lines_ = std::move(parsed.lines);
    } catch (const std::exception& failure) {
        lines_.clear();
        report("cannot be read (", failure.what());
    }
}

std::optional<std::string> Settings::get(std::string_view key) const {
    for (const auto& [name, value] : lines_) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

void Settings::set(std::string_view key, std::string_view value) {
    // Checked before anything changes. A newline would split the value over two lines, and outer
    // blanks would be trimmed at the next read, so neither would come back as given.
    if (!is_key(key) || value.find('\n') != std::string_view::npos ||
        trim(value).size() != value.size())
        throw std::invalid_argument("not a setting: " + std::string(key));
    put(lines_, key, value);
    // Said once already, when it was read.
    if (unreadable_ || path_.empty())
        return;
    try {
        const std::string problem =
            save_file(path_, max_settings_bytes, "settings",
                      [&](const Found_file& now) -> std::optional<std::string> {
                          // Only a missing or a regular file gets this far, as save_file refuses
                          // the others; a missing one starts from no lines. Blank and malformed
                          // lines are not in the parsed result, so saving drops them from the
                          // file.
                          Lines stored = now.kind == Found_file::regular &&
                                                 now.text.size() <= max_settings_bytes
                                             ? parse(now.text).lines
                                             : Lines{};
                          put(stored, key, value);
                          // The key being set is skipped because memory already has its new value.
                          // A key that only memory holds stays there but is not written.
                          for (const auto& [name, its_value] : stored) {
                              if (name != key)
                                  put(lines_, name, its_value);
                          }
                          return text_of(stored);
                      });
        if (!problem.empty())
            report(problem);
    } catch (const std::exception& failure) {
        report("could not save the settings (" + std::string(failure.what()), ")");
    }
}

void Settings::report(std::string_view first, std::string_view second) {
    try {
        log_ << shown_path_ << ": " << first << second << '\n';
    } catch (...) {
        // A log stream set to throw must not take the game down with it.
    }
}

} // namespace store

/*
 * Loads `key=value` lines into an ordered list when a Settings is built, answers get() from that
 * list, and puts changed keys back into the file on save(). set() touches memory alone and notes
 * the key in unsaved_; save() hands save_file a callback that takes the text now on disk, adopts
 * its values for keys not in unsaved_, and rewrites the lines of those that are. parse() and
 * with_setting() both rely on key_of(), so they agree on which line belongs to a key. The log must
 * outlive the object, because the destructor saves and may report.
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

// '\r' is here so that a file with Windows line ends gives the same keys and values; '\n' is not
// needed, as for_each_line has cut it off.
constexpr std::string_view blanks = " \t\r";

std::string_view trim(std::string_view text) {
    return store::trim(text, blanks);
}

bool is_key(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// Notepad begins a UTF-8 file with a byte-order mark.
std::string_view without_mark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.substr(text.substr(0, mark.size()) == mark ? mark.size() : 0);
}

// Calls `take(line)` for each line of `text`, without its end.
template <typename Take> void for_each_line(std::string_view text, Take take) {
    text = without_mark(text);
    while (!text.empty()) {
        // Without a '\n' find gives npos, which min turns into the rest of the text, so an unended
        // last line is still taken. "a=1\n" gives one line, not a second empty one.
        const std::size_t end = std::min(text.find('\n'), text.size());
        take(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

bool is_comment(std::string_view line) {
    line = trim(line);
    return line.empty() || line.front() == '#';
}

// The key of a `key=value` line; empty for any other line.
std::string_view key_of(std::string_view line) {
    const std::size_t equals = line.find('=');
    // With no '=' this is the whole line, which the test below turns down. "# a=1" has no key
    // either, since '#' and the space fail is_key; "a=b=c" has the key "a".
    const std::string_view key = trim(line.substr(0, equals));
    return equals != std::string_view::npos && is_key(key) ? key : std::string_view{};
}

void put(std::vector<std::pair<std::string, std::string>>& lines, std::string_view key,
         std::string_view value) {
    // Keys stay unique and keep their first place, while the last value wins: a=1, b=2, a=3
    // becomes a=3, b=2.
    auto same = std::find_if(lines.begin(), lines.end(),
                             [&](const auto& pair) { return pair.first == key; });
    if (same != lines.end())
        same->second = value;
    else
        lines.emplace_back(key, value);
}

struct Parsed {
    std::vector<std::pair<std::string, std::string>> lines;
    // The first line that is neither `key=value` nor a comment, from 1; 0 when there is none.
    int bad_line = 0;
};

// Blank lines and comments (`#`) are skipped, and so is any other line that is not `key=value`.
Parsed parse(std::string_view text) {
    Parsed parsed;
    int number = 0;
    for_each_line(text, [&](std::string_view line) {
        // Counts blank lines and comments too, so that the number reported matches what an editor
        // shows.
        ++number;
        const std::string_view key = key_of(line);
        if (!key.empty())
            put(parsed.lines, key, trim(line.substr(line.find('=') + 1)));
        else if (!is_comment(line) && parsed.bad_line == 0)
            parsed.bad_line = number;
    });
    return parsed;
}

// `text` with the line of `key` set to `value`, or one added for it; every other line stays as
// it was, so that a later version's settings and the player's comments outlive this version.
std::string with_setting(std::string_view text, std::string_view key, std::string_view value) {
    const std::string setting = std::string(key) + '=' + std::string(value) + '\n';
    std::string out;
    // Only the first line of the key is replaced; later duplicates are dropped, or parse() would
    // let an old value win. Each kept line is ended with '\n', so a setting added at the end
    // starts on its own line even if the text had no final newline.
    bool set = false;
    for_each_line(text, [&](std::string_view line) {
        if (key_of(line) != key) {
            out.append(line) += '\n';
        } else if (!set) {
            out += setting;
            set = true;
        }
    });
    return set ? out : out + setting;
}

} // namespace

std::filesystem::path settings_file_beside(const std::filesystem::path& best_score_file) {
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
        const Read_file read = read_saved_file(path_, max_settings_bytes, "the game's settings",
                                               "playing with the usual settings");
        // Kept before the early return below, because save() relies on it to leave such a file
        // alone.
        unreadable_ = read.unreadable;
        if (!read.text) {
            if (!read.problem.empty())
                report(read.problem);
            return;
        }
        Parsed parsed = parse(*read.text);
        if (parsed.bad_line != 0)
            report("line " + std::to_string(parsed.bad_line),
                   " is not a setting (key=value), left out");
        lines_ = std::move(parsed.lines);
    } catch (const std::exception& failure) {
        lines_.clear();
        report("cannot be read (" + std::string(failure.what()), ")");
    }
}

std::optional<std::string> Settings::get(std::string_view key) const {
    for (const auto& [name, value] : lines_) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

Settings::~Settings() {
    save();
}

void Settings::set(std::string_view key, std::string_view value) {
    // A value must come back from parse() as it went in: a '\n' would split it and blanks at its
    // ends would be trimmed away. The check comes first, so a throw leaves everything unchanged.
    if (!is_key(key) || value.find('\n') != std::string_view::npos ||
        trim(value).size() != value.size())
        throw std::invalid_argument("not a setting: " + std::string(key));
    put(lines_, key, value);
    // Each key is noted once, after put() has stored its value; save() depends on that order when
    // it dereferences get(key).
    if (std::find(unsaved_.begin(), unsaved_.end(), key) == unsaved_.end())
        unsaved_.emplace_back(key);
}

void Settings::save() {
    // Said once already, when it was read.
    if (unsaved_.empty() || unreadable_ || path_.empty())
        return;
    try {
        const std::string problem = save_file(
            path_, max_settings_bytes, "settings",
            [&](const Found_file& now) -> std::optional<std::string> {
                // A missing or overlong file counts as empty, so the new text then holds just the
                // unsaved keys.
                const std::string_view stored_text =
                    now.kind == Found_file::regular && now.text.size() <= max_settings_bytes
                        ? std::string_view(now.text)
                        : std::string_view{};
                const auto ours = [&](std::string_view name) {
                    return std::find(unsaved_.begin(), unsaved_.end(), name) != unsaved_.end();
                };
                // With a=1, b=2 in memory, `a` unsaved, and a=0, b=7 on disk, memory takes b=7 and
                // the file becomes a=1, b=7.
                for (const auto& [name, its_value] : parse(stored_text).lines) {
                    if (!ours(name))
                        put(lines_, name, its_value);
                }
                std::string text(stored_text);
                for (const std::string& key : unsaved_)
                    text = with_setting(text, key, *get(key));
                return text;
            });
        // Cleared even when the save failed, so the destructor does not try and report it again;
        // get() still gives the values.
        unsaved_.clear();
        if (!problem.empty())
            report(problem);
    } catch (const std::exception& failure) {
        unsaved_.clear();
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

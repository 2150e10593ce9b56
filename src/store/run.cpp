/*
 * Turns a run into lines of text and back, and reads or saves that text as a file. text_of writes
 * heading, frames and checkpoints in a fixed order, and run_from takes the same lines off in that
 * order, so a change to one needs its match in the other. Parsing stops at the first part that
 * does not fit and puts the reason in `why`. read_run and save_run add the file access and the
 * size limit, and turn standard exceptions into messages.
 */
#include "store/run.h"

#include "store/saved_file.h"

#include <algorithm>
#include <charconv>
#include <exception>

namespace store {
namespace {

constexpr std::string_view format_line = "updraft run 2";
// The format before rules and checkpoints were kept.
constexpr std::string_view first_format_line = "updraft run 1";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The next line of `text`, taken off it; none at its end.
std::optional<std::string_view> take_line(std::string_view& text) {
    if (text.empty())
        return std::nullopt;
    // Without a newline find gives npos, and the minimum makes the rest of the text the line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Steps past the newline too, capped for a last line that has none. An empty line in the
    // middle comes back as an empty view, which differs from the nullopt at the end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The whole of `digits` must be the number: "12x" stops early and fails, as do a leading blank or
// '+', which from_chars does not take.
template <typename Number> bool number_in(std::string_view digits, Number& to) {
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, to);
    return !digits.empty() && error == std::errc() && stop == end;
}

// The value of a `NAME VALUE` line.
std::optional<std::string_view> field(std::optional<std::string_view> line, std::string_view name) {
    // The size is checked before the character after the name is read, and it asks for at least
    // one character of value: "seed 7" gives "7", "seed " gives nothing.
    if (!line || !line->starts_with(name) || line->size() <= name.size() + 1 ||
        (*line)[name.size()] != ' ')
        return std::nullopt;
    return line->substr(name.size() + 1);
}

// A version as the game names its own: letters, digits, dots and a few signs.
bool is_version(std::string_view text) {
    // Blanks and control characters are refused, so a version read here stays on one line when
    // text_of writes it out again.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '.' || c == '-' || c == '+' || c == '~' || c == '_';
    });
}

// The words of a line, split at single blanks.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        const std::size_t blank = line.find(' ');
        // Two blanks in a row give an empty word between them, so a checkpoint line with a doubled
        // blank has six words and is refused.
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos)
            return words;
        line.remove_prefix(blank + 1);
    }
}

std::optional<Checkpoint> checkpoint_in(std::string_view line) {
    const std::vector<std::string_view> words = words_of(line);
    Checkpoint point;
    const std::string_view hash = words.size() == 5 ? words[4] : std::string_view();
    const char* hash_end = hash.data() + hash.size();
    // The word count is tested first, as the tests after it index the words. Sixteen hex digits
    // fill 64 bits exactly, so the limit on length rules out overflow and it is enough to check
    // that parsing reached the end.
    if (words.size() != 5 || !number_in(words[0], point.frame) || point.frame == 0 ||
        !number_in(words[1], point.wave) || point.wave < 1 || !number_in(words[2], point.score) ||
        point.score < 0 || !number_in(words[3], point.height) || hash.empty() || hash.size() > 16 ||
        std::from_chars(hash.data(), hash_end, point.hash, 16).ptr != hash_end)
        return std::nullopt;
    return point;
}

std::string hex(std::uint64_t value) {
    std::string digits(16, '0');
    // Fills from the right, four bits at a time, and keeps the leading zeros: 255 gives fourteen
    // zeros and then "ff".
    for (std::size_t i = digits.size(); i-- > 0; value >>= 4) {
        digits[i] = "0123456789abcdef"[value & 15];
    }
    return digits;
}

} // namespace

// Names the first difference found, in the order wave, score, height, hash, and returns an empty
// string when these agree. The frame numbers are not compared, so the caller has to pair the
// checkpoints.
std::string difference(const Checkpoint& replayed, const Checkpoint& kept) {
    const auto is_not = [](std::string_view what, auto now, auto then) {
        return std::string(what) + " is " + std::to_string(now) + ", not " + std::to_string(then);
    };
    if (replayed.wave != kept.wave)
        return is_not("the wave", replayed.wave, kept.wave);
    if (replayed.score != kept.score)
        return is_not("the score", replayed.score, kept.score);
    if (replayed.height != kept.height)
        return is_not("the height", replayed.height, kept.height);
    if (replayed.hash != kept.hash)
        return "the obstacles stand elsewhere";
    return {};
}

std::string text_of(const Run& run) {
    std::string text;
    // An estimate to save reallocations, with a line such as "16 1" and its newline taking 5
    // bytes; a longer text still grows as needed.
    text.reserve(96 + run.frames.size() * 5 + run.checkpoints.size() * 40);
    // The current format is written whatever the run was read from, so a run loaded from the first
    // format is saved in the newer one, with its rules number and a checkpoint count of 0.
    text.append(format_line).append("\nversion ").append(run.version);
    text.append("\nrules ").append(std::to_string(run.rules));
    text.append("\nseed ").append(std::to_string(run.seed));
    text.append("\nscore ").append(std::to_string(run.score));
    text.append("\nframes ").append(std::to_string(run.frames.size())).append("\n");
    for (const Run_frame& frame : run.frames) {
        text.append(std::to_string(frame.step)).append(frame.space ? " 1\n" : " 0\n");
    }
    text.append("checkpoints ").append(std::to_string(run.checkpoints.size())).append("\n");
    for (const Checkpoint& point : run.checkpoints) {
        text.append(std::to_string(point.frame)).append(" ").append(std::to_string(point.wave));
        text.append(" ").append(std::to_string(point.score));
        text.append(" ").append(std::to_string(point.height));
        text.append(" ").append(hex(point.hash)).append("\n");
    }
    return text;
}

// Sets `why` on failure alone; on success it keeps whatever the caller had in it.
std::optional<Run> run_from(std::string_view text, std::string& why) {
    const auto fail = [&](std::string_view what) -> std::optional<Run> {
        why = what;
        return std::nullopt;
    };
    // As some editors write one, and a run may have been through one on its way.
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    const std::optional<std::string_view> first = take_line(text);
    // Tested apart from the exact format line, so that a run in some other format gets a different
    // message from a file that is no run at all.
    if (!first || !first->starts_with("updraft run "))
        return fail("not a run of the game");
    const bool first_format = *first == first_format_line;
    if (*first != format_line && !first_format)
        return fail("a run in a format this version does not read");
    Run run;
    const auto version = field(take_line(text), "version");
    // The first format has no rules line, so none is taken off the text here, which would swallow
    // the seed. Its fixed "1" then passes through the same checks as a number read.
    const auto rules =
        first_format ? std::optional<std::string_view>("1") : field(take_line(text), "rules");
    const auto seed = field(take_line(text), "seed");
    const auto score = field(take_line(text), "score");
    const auto frames = field(take_line(text), "frames");
    std::size_t count = 0;
    // The heading lines were all taken before this one test: a missing line gives nothing, field
    // passes that on, and the test catches it here.
    if (!version || !is_version(*version) || !rules || !number_in(*rules, run.rules) ||
        run.rules < 1 || !seed || !number_in(*seed, run.seed) || !score ||
        !number_in(*score, run.score) || run.score < 0 || !frames || !number_in(*frames, count))
        return fail("its heading is not a run's");
    run.version = *version;
    // Each frame takes four bytes at the least, but the last, which may lack its line's end: a
    // count beyond that is no count of these lines.
    if (count > (text.size() + 1) / 4)
        return fail("it holds fewer frames than it says");
    // With "5 1", a newline and "5 0" left, 7 bytes, the test above lets through a count of at
    // most (7 + 1) / 4 = 2, so what is reserved stays in proportion to the text.
    run.frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> line = take_line(text);
        int step = 0;
        // Three characters are the least for a digit, a blank and the flag. "16 1" gives step 16
        // with space held.
        if (!line || line->size() < 3 || (!line->ends_with(" 0") && !line->ends_with(" 1")) ||
            !number_in(line->substr(0, line->size() - 2), step))
            return fail("frame " + std::to_string(i + 1) + " is not a frame");
        // Checked while still an int, before the cast to 16 bits below could wrap a bad step into
        // a plausible one.
        if (step < 0 || step > max_run_step)
            return fail("frame " + std::to_string(i + 1) + " has a step no frame has");
        run.frames.push_back({static_cast<std::uint16_t>(step), line->back() == '1'});
    }
    if (!first_format) {
        const auto points = field(take_line(text), "checkpoints");
        // A checkpoint's line takes ten bytes at the least, or nine, the last.
        if (!points || !number_in(*points, count) || count > (text.size() + 1) / 10)
            return fail("its checkpoints are not a run's");
        run.checkpoints.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<std::string_view> line = take_line(text);
            const std::optional<Checkpoint> point = line ? checkpoint_in(*line) : std::nullopt;
            // Checkpoint frames count from 1 up to the number of frames and must rise strictly: in
            // a run of 600 frames, 300 then 600 passes, but 300 twice or 601 does not.
            if (!point || point->frame > run.frames.size() ||
                (!run.checkpoints.empty() && point->frame <= run.checkpoints.back().frame))
                return fail("checkpoint " + std::to_string(i + 1) + " is not a checkpoint");
            run.checkpoints.push_back(*point);
        }
    }
    // Even one blank line after the last line is refused.
    if (!text.empty())
        return fail("it holds more than its frames");
    return run;
}

std::filesystem::path best_run_beside(const std::filesystem::path& best_score_file) {
    // An empty path carries through: save_run does nothing with it and reports no problem.
    if (best_score_file.empty())
        return {};
    // A bare file name has an empty parent path, so the run then lands in the working directory as
    // well.
    return best_score_file.parent_path() / "best_run.txt";
}

std::optional<Run> read_run(const std::filesystem::path& file, std::string& why) {
    // Cleared first because run_from does not touch it on success, and an old reason would
    // otherwise remain.
    why.clear();
    try {
        const Read_file read = read_saved_file(file, max_run_bytes, "a run", "no run shown");
        if (!read.text) {
            // This can be empty too, so a caller should test the returned run and not `why` to
            // learn whether there is one.
            why = read.problem;
            return std::nullopt;
        }
        return run_from(*read.text, why);
    } catch (const std::exception& failure) {
        why = std::string("cannot be read (") + failure.what() + ")";
        return std::nullopt;
    }
}

// Returns an empty string when saved, or when there is no file to save to, and otherwise a message
// for the caller to show. `lock` is handed on to save_file; code run as `with_it` by
// Best_score::update is already under the save lock.
std::string save_run(const std::filesystem::path& file, const Run& run, bool lock) {
    if (file.empty())
        return {};
    try {
        const std::string text = text_of(run);
        // It could never be read back.
        if (text.size() > max_run_bytes)
            return "could not save the best run (a game this long makes a run longer than the "
                   "game reads back)";
        // The callback ignores what the file holds now and always gives the new text, so unlike
        // the best score, a run is not weighed against the one already there.
        return save_file(
            file, max_run_bytes, "best run",
            [&](const os::Found_file&) -> std::optional<std::string> { return text; }, lock);
    } catch (const std::exception& failure) {
        return std::string("could not save the best run (") + failure.what() + ")";
    }
}

} // namespace store

#include "store/run.h"

#include "store/saved_file.h"

#include <algorithm>
#include <charconv>
#include <exception>

namespace store {
namespace {

constexpr std::string_view format_line = "updraft run 1";

// The next line of `text`, taken off it; none at its end.
std::optional<std::string_view> take_line(std::string_view& text) {
    if (text.empty())
        return std::nullopt;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

template <typename Number> bool number_in(std::string_view digits, Number& to) {
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, to);
    return !digits.empty() && error == std::errc() && stop == end;
}

// The value of a `NAME VALUE` line.
std::optional<std::string_view> field(std::optional<std::string_view> line, std::string_view name) {
    if (!line || !line->starts_with(name) || line->size() <= name.size() + 1 ||
        (*line)[name.size()] != ' ')
        return std::nullopt;
    return line->substr(name.size() + 1);
}

// A version as the game names its own: letters, digits, dots and a few signs.
bool is_version(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '.' || c == '-' || c == '+' || c == '~' || c == '_';
    });
}

} // namespace

std::string text_of(const Run& run) {
    std::string text;
    text.reserve(64 + run.frames.size() * 5);
    text.append(format_line).append("\nversion ").append(run.version);
    text.append("\nseed ").append(std::to_string(run.seed));
    text.append("\nscore ").append(std::to_string(run.score));
    text.append("\nframes ").append(std::to_string(run.frames.size())).append("\n");
    for (const Run_frame& frame : run.frames) {
        text.append(std::to_string(frame.step)).append(frame.space ? " 1\n" : " 0\n");
    }
    return text;
}

std::optional<Run> run_from(std::string_view text, std::string& why) {
    const auto fail = [&](std::string_view what) -> std::optional<Run> {
        why = what;
        return std::nullopt;
    };
    const std::optional<std::string_view> first = take_line(text);
    if (!first || !first->starts_with("updraft run "))
        return fail("not a run of the game");
    if (*first != format_line)
        return fail("a run in a format this version does not read");
    Run run;
    const auto version = field(take_line(text), "version");
    const auto seed = field(take_line(text), "seed");
    const auto score = field(take_line(text), "score");
    const auto frames = field(take_line(text), "frames");
    std::size_t count = 0;
    if (!version || !is_version(*version) || !seed || !number_in(*seed, run.seed) || !score ||
        !number_in(*score, run.score) || run.score < 0 || !frames || !number_in(*frames, count))
        return fail("its heading is not a run's");
    run.version = *version;
    // Each frame takes four bytes at the least: a count beyond that is no count of these lines.
    if (count > text.size() / 4)
        return fail("it holds fewer frames than it says");
    run.frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> line = take_line(text);
        int step = 0;
        if (!line || line->size() < 3 || (!line->ends_with(" 0") && !line->ends_with(" 1")) ||
            !number_in(line->substr(0, line->size() - 2), step))
            return fail("frame " + std::to_string(i + 1) + " is not a frame");
        if (step < 0 || step > max_run_step)
            return fail("frame " + std::to_string(i + 1) + " has a step no frame has");
        run.frames.push_back({static_cast<std::uint16_t>(step), line->back() == '1'});
    }
    if (!text.empty())
        return fail("it holds more than its frames");
    return run;
}

std::filesystem::path best_run_beside(const std::filesystem::path& best_score_file) {
    if (best_score_file.empty())
        return {};
    return best_score_file.parent_path() / "best_run.txt";
}

std::optional<Run> read_run(const std::filesystem::path& file, std::string& why) {
    why.clear();
    try {
        const Read_file read = read_saved_file(file, max_run_bytes, "a run", "no run shown");
        if (!read.text) {
            why = read.problem;
            return std::nullopt;
        }
        return run_from(*read.text, why);
    } catch (const std::exception& failure) {
        why = std::string("cannot be read (") + failure.what() + ")";
        return std::nullopt;
    }
}

std::string save_run(const std::filesystem::path& file, const Run& run) {
    if (file.empty())
        return {};
    try {
        const std::string text = text_of(run);
        return save_file(file, max_run_bytes, "best run",
                         [&](const os::Found_file&) -> std::optional<std::string> { return text; });
    } catch (const std::exception& failure) {
        return std::string("could not save the best run (") + failure.what() + ")";
    }
}

} // namespace store

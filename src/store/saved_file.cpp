#include "store/saved_file.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace store {

namespace {

using os::Found_file;

// What the temporary beside `file` is named before the process id of the game that writes it.
std::string temporary_prefix(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp-";
}

// The process id in the name of a temporary this game makes for `file`, or 0 if `name` is none.
std::uint64_t id_in_temporary(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix))
        return 0;
    const std::string_view digits = name.substr(prefix.size());
    std::uint64_t id = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // As written by std::to_string: digits only, no sign, no leading zero.
    if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size() || id == 0 ||
        digits != std::to_string(id))
        return 0;
    return id;
}

// Removes the temporaries beside `file` that games killed while saving left. Called with the
// save lock held, so no game that takes the lock is saving; an id still in use (by a game saving
// without the lock, or by any process that has the id since) keeps its file.
void remove_stale_temporaries(const std::filesystem::path& file) {
    const std::string prefix = temporary_prefix(file);
    std::filesystem::path directory = file.parent_path();
    if (directory.empty())
        directory = ".";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::uint64_t id = id_in_temporary(entry->path().filename().string(), prefix);
        std::error_code ignored;
        if (id != 0 &&
            entry->symlink_status(ignored).type() == std::filesystem::file_type::regular &&
            !os::process_exists(id))
            std::filesystem::remove(entry->path(), ignored);
    }
}

std::string could_not_save(std::string_view what, std::string_view why,
                           std::string_view after = {}) {
    return "could not save the " + std::string(what) + " (" + std::string(why) + ")" +
           std::string(after);
}

} // namespace

std::string_view trim(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

Read_file read_saved_file(const std::filesystem::path& path, std::size_t limit,
                          std::string_view what, std::string_view then) {
    Found_file found = os::read_regular_file(path, limit);
    Read_file read;
    switch (found.kind) {
    case Found_file::missing:
        // No file yet is the normal state before the first game.
        break;
    case Found_file::unreadable:
        read.unreadable = true;
        read.problem = "cannot be read (" + found.error.message() + "), " + std::string(then) +
                       "; the file will not be overwritten";
        break;
    case Found_file::not_regular:
        read.problem = "cannot be read (" + std::string(found.what) + ", not a regular file), " +
                       std::string(then);
        break;
    case Found_file::regular:
        if (found.text.size() > limit)
            read.problem = "far too long to be " + std::string(what) + ", " + std::string(then);
        else
            read.text = std::move(found.text);
        break;
    }
    return read;
}

std::string save_file(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                      const Next_text& next, bool lock_it, const std::function<void()>& then) {
    std::filesystem::path target = path;
    std::error_code error = os::follow_links(target);
    // Directories are made only for the path itself: a link to nothing is left as it is.
    const bool through_link = target != path;
    if (!error && !through_link)
        error = os::make_directory_for(target);
    if (error)
        return could_not_save(what, error.message());
    const std::string none_there = "; no " + std::string(what) + " will be saved there";
    std::optional<os::Save_lock> lock;
    if (lock_it)
        lock.emplace(target);
    const Found_file now = os::read_regular_file(target, limit);
    switch (now.kind) {
    case Found_file::missing:
        if (through_link)
            return could_not_save(what, "a link to a missing file", none_there);
        break;
    case Found_file::unreadable:
        return could_not_save(what, now.error.message(),
                              "; the file that cannot be read is left as it is");
    case Found_file::not_regular:
        return could_not_save(what, std::string(now.what) + ", not a regular file", none_there);
    case Found_file::regular:
        break;
    }
    const std::optional<std::string> text = next(now);
    if (!text)
        return {};
    if (lock && lock->held())
        remove_stale_temporaries(target);
    const std::filesystem::path temporary =
        target.parent_path() / (temporary_prefix(target) + std::to_string(os::process_id()));
    error = os::replace_file(target, temporary, *text, now);
    if (error)
        return could_not_save(what, error.message());
    if (then)
        then();
    if (const std::string lost = lock ? lock->release() : std::string(); !lost.empty())
        return could_not_save(what, lost);
    return {};
}

} // namespace store

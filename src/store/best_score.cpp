#include "store/best_score.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace store {

namespace {

constexpr std::string_view white_space = " \t\n\r\v\f";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(white_space);
    return text.substr(first, last - first + 1);
}

class File_descriptor {
public:
    explicit File_descriptor(int fd) : fd(fd) {}
    File_descriptor(const File_descriptor&) = delete;
    File_descriptor& operator=(const File_descriptor&) = delete;
    ~File_descriptor() {
        if (fd >= 0)
            ::close(fd);
    }

    int get() const { return fd; }
    bool is_open() const { return fd >= 0; }

    // close() may be the first to report a lost write, so the writer must see its result.
    int close() {
        const int result = ::close(fd);
        fd = -1;
        return result;
    }

private:
    int fd;
};

std::string error_text(int error) {
    return std::generic_category().message(error);
}

// What stands at a path, and for a regular file the start of what it holds.
struct Found_file {
    enum Kind { missing, regular, not_regular, unreadable };
    Kind kind = missing;
    // unreadable: the errno that stopped the read.
    int error = 0;
    // not_regular: what it is instead, in words.
    std::string_view what;
    // regular: at most max_best_score_bytes + 1 bytes, so that a longer file shows as such.
    std::string text;
    struct stat status {};
};

std::string_view kind_of(mode_t mode) {
    if (S_ISDIR(mode))
        return "Is a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "an unknown kind of file";
}

Found_file not_regular(const struct stat& status) {
    Found_file found;
    found.kind = Found_file::not_regular;
    found.what = kind_of(status.st_mode);
    found.status = status;
    return found;
}

Found_file failed_read(int error) {
    Found_file found;
    // A path through a file, where a directory should be, names nothing, as a missing file does.
    found.kind = error == ENOENT || error == ENOTDIR ? Found_file::missing : Found_file::unreadable;
    found.error = error;
    return found;
}

// Follows links. Nothing but a regular file is opened: opening a device may have effects of its
// own, and reading one may never end.
Found_file read_file(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return failed_read(errno);
    if (!S_ISREG(status.st_mode))
        return not_regular(status);
    // O_NONBLOCK so that a FIFO put there since the stat cannot hang the game.
    File_descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.is_open())
        return failed_read(errno);
    if (::fstat(fd.get(), &status) != 0)
        return failed_read(errno);
    if (!S_ISREG(status.st_mode))
        return not_regular(status);
    Found_file found;
    found.kind = Found_file::regular;
    found.status = status;
    char buffer[max_best_score_bytes + 1];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        const ssize_t part = ::read(fd.get(), buffer + got, sizeof buffer - got);
        if (part < 0) {
            if (errno == EINTR)
                continue;
            return failed_read(errno);
        }
        if (part == 0)
            break;
        got += static_cast<std::size_t>(part);
    }
    found.text.assign(buffer, got);
    return found;
}

std::optional<int> value_in(const Found_file& found) {
    if (found.kind != Found_file::regular || found.text.size() > max_best_score_bytes)
        return std::nullopt;
    return parse_best_score(found.text).value;
}

// Follows symbolic links from `path` to the name of the file they lead to, which may not exist
// yet. Returns 0 or the errno that stopped it.
int follow_links(std::filesystem::path& path) {
    // As many links as the kernel follows before it gives up with ELOOP.
    for (int links = 0; links <= 40; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        // Not sized from st_size, which links on procfs and some FUSE file systems give as 0.
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            return error.value();
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return ELOOP;
}

// Makes the directory that will hold `file`, and its parents, where missing; private, as a
// per-user data directory should be. Returns 0 or the errno of the failed step.
int make_directory_for(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path();
    if (directory.empty() || directory == file)
        return 0;
    struct stat status {};
    if (::stat(directory.c_str(), &status) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    if (const int error = make_directory_for(directory); error != 0)
        return error;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

std::filesystem::path directory_of(const std::filesystem::path& file) {
    std::filesystem::path directory = file.parent_path();
    return directory.empty() ? "." : directory;
}

// Two games saving into one directory take turns: each reads, compares and replaces while it
// holds the lock. The lock is on the directory because the file itself is replaced, and a
// directory leaves nothing behind; the kernel drops it when its holder ends, so none can go stale.
// The wait is bounded, because a game stopped (Ctrl+Z) while it holds the lock must not freeze
// this one: after it, the save goes ahead unlocked.
class Directory_lock {
public:
    explicit Directory_lock(const std::filesystem::path& file)
        : fd(::open(directory_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!fd.is_open())
            return;
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            const timespec a_millisecond{0, 1'000'000};
            ::nanosleep(&a_millisecond, nullptr);
        }
    }

    // Whether this game holds it: then no other game that takes it is saving.
    bool held() const { return held_; }

private:
    File_descriptor fd;
    bool held_ = false;
};

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Without this the rename itself may not survive a power cut; the score is already safe
// from a crash of the game, so failure here is not worth a message.
void sync_directory_of(const std::filesystem::path& file) {
    File_descriptor fd(::open(directory_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.is_open()) {
        [[maybe_unused]] const int ignored = ::fsync(fd.get());
    }
}

// What the temporary beside `file` is named before the pid of the game that writes it.
std::string temporary_prefix(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp-";
}

// A process that cannot be signalled for want of permission still runs.
bool process_exists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The pid in the name of a temporary this game makes for `file`, or 0 if `name` is none.
pid_t pid_in_temporary(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix))
        return 0;
    const std::string_view digits = name.substr(prefix.size());
    pid_t pid = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // As written by std::to_string: digits only, no sign, no leading zero.
    if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size() || pid <= 0 ||
        digits != std::to_string(pid))
        return 0;
    return pid;
}

// Removes the temporaries beside `file` that games killed while saving left. Called with the
// directory's lock held, so no game that takes the lock is saving; a pid still in use (by a game
// saving without the lock, or by any process that has the pid since) keeps its file.
void remove_stale_temporaries(const std::filesystem::path& file) {
    const std::string prefix = temporary_prefix(file);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory_of(file), error), end;
         !error && entry != end; entry.increment(error)) {
        const pid_t pid = pid_in_temporary(entry->path().filename().native(), prefix);
        std::error_code ignored;
        if (pid != 0 &&
            entry->symlink_status(ignored).type() == std::filesystem::file_type::regular &&
            !process_exists(pid))
            std::filesystem::remove(entry->path(), ignored);
    }
}

// The file is only ever replaced whole by rename(), so a crash or a full disk leaves
// either the old score or the new one. The new file takes the old one's mode, and its owner
// where that is allowed. Returns 0 or the errno of the failed step.
int replace_file(const std::filesystem::path& path, std::string_view bytes, const Found_file& old) {
    const std::filesystem::path temporary =
        path.parent_path() / (temporary_prefix(path) + std::to_string(::getpid()));
    File_descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.is_open())
        return errno;
    int error = write_all(fd.get(), bytes);
    if (error == 0 && old.kind == Found_file::regular) {
        // Only root may give a file away; for anyone else the new file is theirs anyway.
        if (old.status.st_uid != ::geteuid() || old.status.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored =
                ::fchown(fd.get(), old.status.st_uid, old.status.st_gid);
        }
        if (::fchmod(fd.get(), old.status.st_mode & 07777) != 0)
            error = errno;
    }
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (fd.close() != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    sync_directory_of(path);
    return 0;
}

} // namespace

Parsed_best_score parse_best_score(std::string_view text) {
    std::string_view number = trim(text);
    if (number.empty())
        return {std::nullopt, "holds no number"};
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
    if (result.ec != std::errc{})
        return {std::nullopt, "number out of range"};
    return {value, {}};
}

Best_score::Best_score(std::filesystem::path file, std::ostream& log)
    : path(std::move(file)), log_stream(log) {
    if (path.empty())
        return;
    try {
        const Found_file found = read_file(path);
        switch (found.kind) {
        case Found_file::missing:
            // No file yet is the normal state before the first game.
            return;
        case Found_file::unreadable:
            unreadable = true;
            report("cannot be read (", error_text(found.error),
                   "), reading the best score as 0; the file will not be overwritten");
            return;
        case Found_file::not_regular:
            report("cannot be read (", found.what,
                   ", not a regular file), reading the best score as 0");
            return;
        case Found_file::regular:
            break;
        }
        if (found.text.size() > max_best_score_bytes) {
            report("far too long to be a best score, reading the best score as 0");
            return;
        }
        const Parsed_best_score parsed = parse_best_score(found.text);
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

void Best_score::update(int new_best_score) {
    value = new_best_score;
    // Said once already, when it was read.
    if (unreadable || path.empty())
        return;
    try {
        std::filesystem::path target = path;
        int error = follow_links(target);
        // Directories are made only for the path itself: a link to nothing is left as it is.
        const bool through_link = target != path;
        if (error == 0 && !through_link)
            error = make_directory_for(target);
        if (error != 0) {
            report("could not save the best score (", error_text(error), ")");
            return;
        }
        const Directory_lock lock(target);
        const Found_file now = read_file(target);
        switch (now.kind) {
        case Found_file::missing:
            if (through_link) {
                report("could not save the best score (a link to a missing file); no best score "
                       "will be saved there");
                return;
            }
            break;
        case Found_file::unreadable:
            report("could not save the best score (", error_text(now.error),
                   "); the file that cannot be read is left as it is");
            return;
        case Found_file::not_regular:
            report("could not save the best score (", now.what,
                   ", not a regular file); no best score will be saved there");
            return;
        case Found_file::regular:
            break;
        }
        // Another game has saved since this one read the file: its best stays if it is as high.
        const std::optional<int> saved = value_in(now);
        if (saved != stored && saved && *saved >= new_best_score) {
            value = *saved;
            stored = saved;
            return;
        }
        if (lock.held())
            remove_stale_temporaries(target);
        error = replace_file(target, std::to_string(new_best_score), now);
        if (error != 0) {
            report("could not save the best score (", error_text(error), ")");
            return;
        }
        stored = new_best_score;
    } catch (const std::exception& failure) {
        report("could not save the best score (", failure.what(), ")");
    }
}

// Takes the message in parts so that the handlers for std::bad_alloc need not allocate.
void Best_score::report(std::string_view first, std::string_view second, std::string_view third) {
    try {
        log_stream << path.native() << ": " << first << second << third << '\n';
    } catch (...) {
        // A log stream set to throw must not take the game down with it.
    }
}

} // namespace store

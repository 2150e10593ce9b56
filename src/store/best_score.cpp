#include "store/best_score.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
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

// Returns 0 or the errno that stopped the read.
int read_whole_file(const std::filesystem::path& path, std::string& text) {
    // O_NONBLOCK so that a FIFO left where the file should be cannot hang the game.
    File_descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.is_open())
        return errno;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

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
    std::filesystem::path directory = file.parent_path();
    if (directory.empty())
        directory = ".";
    File_descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.is_open()) {
        [[maybe_unused]] const int ignored = ::fsync(fd.get());
    }
}

// The file is only ever replaced whole by rename(), so a crash or a full disk leaves
// either the old score or the new one. Returns 0 or the errno of the failed step.
int replace_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid());
    File_descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.is_open())
        return errno;
    int error = write_all(fd.get(), bytes);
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

// Makes each missing directory above `file`, private to the player. Returns 0 or the errno of
// the step that failed.
int make_directories_above(const std::filesystem::path& file) {
    std::filesystem::path directory;
    for (const std::filesystem::path& part : file.parent_path()) {
        directory /= part;
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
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
        std::string text;
        const int error = read_whole_file(path, text);
        // No file yet is the normal state before the first game.
        if (error == ENOENT)
            return;
        if (error != 0) {
            report("cannot be read (", error_text(error), "), reading the best score as 0");
            return;
        }
        const Parsed_best_score parsed = parse_best_score(text);
        if (parsed.value)
            value = *parsed.value;
        else
            report(parsed.problem, ", reading the best score as 0");
    } catch (const std::exception& failure) {
        value = 0;
        report("cannot be read (", failure.what(), "), reading the best score as 0");
    }
}

Best_score::Best_score(const Best_score_file& file, std::ostream& log)
    : Best_score(file.path, log) {
    make_directories = file.make_directories;
}

void Best_score::update(int new_best_score) {
    value = new_best_score;
    if (path.empty())
        return;
    try {
        int error = make_directories ? make_directories_above(path) : 0;
        if (error == 0)
            error = replace_file(path, std::to_string(new_best_score));
        if (error != 0)
            report("could not save the best score (", error_text(error), ")");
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

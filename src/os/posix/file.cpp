#include "os/file.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace os {

namespace {

std::error_code last_error(int error = errno) {
    return {error, std::generic_category()};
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

std::string_view kind_of(mode_t mode) {
    if (S_ISDIR(mode))
        return "a directory";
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
    return found;
}

Found_file failed_read(int error) {
    Found_file found;
    found.kind = error == ENOENT || error == ENOTDIR ? Found_file::missing : Found_file::unreadable;
    found.error = last_error(error);
    return found;
}

std::filesystem::path directory_of(const std::filesystem::path& file) {
    std::filesystem::path directory = file.parent_path();
    return directory.empty() ? "." : directory;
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

// Without this the rename itself may not survive a power cut; the file is already safe from a
// crash of the game, so a failure here is not worth a message.
void sync_directory_of(const std::filesystem::path& file) {
    File_descriptor fd(::open(directory_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.is_open()) {
        [[maybe_unused]] const int ignored = ::fsync(fd.get());
    }
}

} // namespace

Found_file read_regular_file(const std::filesystem::path& path, std::size_t limit) {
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
    found.mode = status.st_mode & 07777;
    found.owner = status.st_uid;
    found.group = status.st_gid;
    std::size_t got = 0;
    // Room for the size the file says it has, in one piece; grown as it fills where it holds
    // more (one that grows, or /proc's, which say 0), so that a high limit costs nothing for a
    // short file.
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    found.text.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit, size)) + 1);
    while (got <= limit) {
        if (got == found.text.size())
            found.text.resize(std::min(limit, std::max<std::size_t>(4096, 2 * got)) + 1);
        const ssize_t part = ::read(fd.get(), found.text.data() + got, found.text.size() - got);
        if (part < 0) {
            if (errno == EINTR)
                continue;
            return failed_read(errno);
        }
        if (part == 0)
            break;
        got += static_cast<std::size_t>(part);
    }
    found.text.resize(got);
    return found;
}

std::error_code follow_links(std::filesystem::path& path) {
    // As many links as the kernel follows before it gives up with ELOOP.
    for (int links = 0; links <= 40; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::error_code() : last_error();
        if (!S_ISLNK(status.st_mode))
            return {};
        // Not sized from st_size, which links on procfs and some FUSE file systems give as 0.
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            return error;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return last_error(ELOOP);
}

std::error_code make_directory_for(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path();
    if (directory.empty() || directory == file)
        return {};
    struct stat status {};
    if (::stat(directory.c_str(), &status) == 0)
        return {};
    if (errno != ENOENT)
        return last_error();
    if (const std::error_code error = make_directory_for(directory))
        return error;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return last_error();
    return {};
}

std::uint64_t process_id() {
    return static_cast<std::uint64_t>(::getpid());
}

bool process_exists(std::uint64_t id) {
    // No pid of this system: whatever made a file of that name, it was no game of ours, and
    // counting it as running keeps what it made.
    const auto pid = static_cast<pid_t>(id);
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != id)
        return true;
    // A process that cannot be signalled for want of permission still runs.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::error_code replace_file(const std::filesystem::path& file,
                             const std::filesystem::path& temporary, std::string_view bytes,
                             const Found_file& old) {
    File_descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.is_open())
        return last_error();
    int error = write_all(fd.get(), bytes);
    if (error == 0 && old.kind == Found_file::regular) {
        // Only root may give a file away; for anyone else the new file is theirs anyway.
        if (old.owner != ::geteuid() || old.group != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.owner, old.group);
        }
        if (::fchmod(fd.get(), old.mode) != 0)
            error = errno;
    }
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (fd.close() != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return last_error(error);
    }
    sync_directory_of(file);
    return {};
}

} // namespace os

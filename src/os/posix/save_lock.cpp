#include "os/file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace os {

// The lock is on the directory because the file itself is replaced, and a directory leaves
// nothing behind; the kernel drops it when its holder ends.
Save_lock::Save_lock(const std::filesystem::path& file)
    : handle_(::open(file.has_parent_path() ? file.parent_path().c_str() : ".",
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (handle_ < 0)
        return;
    const int fd = static_cast<int>(handle_);
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        const timespec a_millisecond{0, 1'000'000};
        ::nanosleep(&a_millisecond, nullptr);
    }
}

std::string Save_lock::release() {
    if (!released_ && handle_ >= 0)
        ::close(static_cast<int>(handle_));
    released_ = true;
    return {};
}

Save_lock::~Save_lock() {
    release();
}

} // namespace os

#include "os/posix/standard_fds.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace os {

bool open_closed_standard_fds() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open by now, so open() takes the lowest free number: this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0)
            return false;
        if (opened != fd) {
            const int error = ::dup2(opened, fd) < 0 ? errno : 0;
            ::close(opened);
            if (error != 0) {
                errno = error;
                return false;
            }
        }
    }
    return true;
}

} // namespace os

#include "os/posix/standard_fds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool is_dev_null(int fd) {
    struct stat null_status {};
    struct stat status {};
    return ::stat("/dev/null", &null_status) == 0 && ::fstat(fd, &status) == 0 &&
           S_ISCHR(status.st_mode) && status.st_rdev == null_status.st_rdev;
}

struct Identity {
    dev_t dev;
    ino_t ino;
};

// Runs in a child, where the standard descriptors may be closed at will. Its exit status has a
// bit set for each of 0, 1, 2 that is not as it should be afterwards, and 8 when the call failed.
int check_in_child(const std::vector<int>& closed) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Each descriptor left open is a pipe of its own, to tell it apart from /dev/null.
        Identity before[3]{};
        for (int fd = 0; fd <= 2; ++fd) {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[0], fd) < 0)
                ::_exit(16);
            struct stat status {};
            ::fstat(fd, &status);
            before[fd] = {status.st_dev, status.st_ino};
        }
        for (int fd = 3; fd < 64; ++fd)
            ::close(fd);
        for (const int fd : closed)
            ::close(fd);
        int wrong = os::open_closed_standard_fds() ? 0 : 8;
        for (int fd = 0; fd <= 2; ++fd) {
            const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
            struct stat status {};
            const bool open = ::fstat(fd, &status) == 0;
            const bool right = open && (was_closed ? is_dev_null(fd)
                                                   : status.st_dev == before[fd].dev &&
                                                         status.st_ino == before[fd].ino);
            wrong |= right ? 0 : 1 << fd;
        }
        // Nothing beyond the three is left open.
        if (::fcntl(3, F_GETFD) != -1)
            wrong |= 32;
        ::_exit(wrong);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Standard_fds, each_closed_one_becomes_dev_null_and_the_open_ones_stay) {
    const std::vector<int> cases[] = {{}, {2}, {1}, {0}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        SCOPED_TRACE(testing::PrintToString(closed));
        EXPECT_EQ(check_in_child(closed), 0);
    }
}

// The built game, started with all three closed, as some launchers do, has /dev/null there
// while it runs.
TEST(Standard_fds, the_game_started_with_them_closed_runs_with_dev_null_in_their_place) {
    const pid_t game = ::fork();
    if (game == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::close(0);
        ::close(1);
        ::close(2);
        ::execl(UPDRAFT_GAME_BINARY, UPDRAFT_GAME_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(game, 0) << std::strerror(errno);
    const std::string fds = "/proc/" + std::to_string(game) + "/fd/";
    const auto target = [&](int fd) {
        std::error_code error;
        return std::filesystem::read_symlink(fds + std::to_string(fd), error).string();
    };
    // Once the game has opened the files it draws from, it is past the point that matters.
    const auto started = [&] {
        for (int fd = 0; fd < 64; ++fd)
            if (target(fd).find("font.ttf") != std::string::npos)
                return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    bool ended = false;
    while (!started() && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(game, &status, WNOHANG) == game) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> standard;
    for (int fd = 0; fd <= 2; ++fd)
        standard.push_back(target(fd));
    if (!ended) {
        ::kill(game, SIGKILL);
        ::waitpid(game, &status, 0);
    }
    EXPECT_FALSE(ended) << "the game ended by itself, status " << status;
    EXPECT_EQ(standard, (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
}

} // namespace

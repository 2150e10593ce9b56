/*
 * Gathering and choosing are kept apart: own_home_environment() collects the values from the
 * process, and best_score_file() builds a path from those values alone, without looking at the
 * disk. Both judge a value by absolute(), so the password database is asked exactly when neither
 * variable would be accepted.
 */
#include "os/xdg/xdg.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace os {

namespace {

bool absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

} // namespace

std::filesystem::path best_score_file(const Home_environment& environment, std::ostream& log) {
    std::filesystem::path data_home;
    if (absolute(environment.xdg_data_home)) {
        data_home = environment.xdg_data_home;
    } else if (absolute(environment.home)) {
        data_home = std::filesystem::path(environment.home) / ".local/share";
    } else if (environment.home_in_passwd && absolute(*environment.home_in_passwd)) {
        data_home = std::filesystem::path(*environment.home_in_passwd) / ".local/share";
    } else {
        log << "updraft: no home directory (HOME is unset or relative, and the password database "
               "has none), so the best score will not be saved\n";
        return {};
    }
    return data_home / "updraft" / "best_score.txt";
}

Home_environment own_home_environment() {
    Home_environment environment;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    environment.xdg_data_home = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    environment.home = home ? home : "";
    if (!absolute(environment.xdg_data_home) && !absolute(environment.home)) {
        // sysconf() gives -1 when it has no size to suggest; 16384 bytes then serve.
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        // A user without an entry still gives 0, with found left null. pw_dir points into buffer,
        // so it is copied before buffer goes.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            environment.home_in_passwd = found->pw_dir;
        }
    }
    return environment;
}

} // namespace os

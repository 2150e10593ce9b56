/*
 * Finds the data directory from the executable's path by text alone: /opt/bin/game with ../share
 * gives /opt/share, whether or not that exists.
 */
#include "app/locations.h"

#include "os/os.h"

namespace app {

const char* const data_from_binary = UPDRAFT_DATA_FROM_BINARY;

std::filesystem::path data_directory(const std::filesystem::path& binary,
                                     const std::filesystem::path& relative) {
    return (binary.parent_path() / relative).lexically_normal();
}

std::filesystem::path own_data_directory() {
    return data_directory(os::own_executable());
}

} // namespace app

#pragma once

#include <stdexcept>
#include <string>

namespace gfx {

// A file the game needs is missing or unusable. The message names the file and says what is
// wrong, so the entry point can print it as it stands.
class Load_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws Load_error naming `path` unless it leads, directly or through links, to a regular file:
// opening a FIFO waits for a writer, and a device may never end. The check is by name, so a FIFO
// put there between it and the open still blocks; only someone who may change the game's own
// files could do that.
void expect_regular_file(const std::string& path);

} // namespace gfx

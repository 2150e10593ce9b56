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

} // namespace gfx

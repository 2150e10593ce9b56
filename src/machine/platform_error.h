#pragma once

#include <stdexcept>

namespace machine {

// SDL could not start, the window could not be opened or shown to; the message says why.
class Platform_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace machine

#include "os/os.h"

#include <iostream>

// Where a game started from a terminal, or from a desktop that keeps what programs print, is
// heard: its standard streams (in a browser, the console).
namespace os {

void tell_player(Said said, std::string_view text) {
    (said == Said::error ? std::cerr : std::cout) << text << std::flush;
}

} // namespace os

#include "os/os.h"

#include <iostream>

// Where a game in a browser is heard: its standard streams, which go to the console.
namespace os {

void tell_player(Said said, std::string_view text) {
    (said == Said::asked_for ? std::cout : std::cerr) << text << std::flush;
}

} // namespace os

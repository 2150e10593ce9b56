#include "os/os.h"

// Linux and Windows run the game in a window of its own, with no page around it: nothing there
// refuses sound once the device is open, no controls but the keys and pads, and main's status
// goes back as it is.
namespace os {

bool sound_refused() {
    return false;
}

int ended(int status) {
    return status;
}

Page_controls page_controls() {
    return {};
}

} // namespace os

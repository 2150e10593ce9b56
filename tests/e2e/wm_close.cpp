// updraft-wm-close WINDOW: asks an X11 window to close, the way a window manager does when the
// user clicks its close button: a WM_DELETE_WINDOW client message, which the window must have
// listed in its WM_PROTOCOLS.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Reads a window id from the command line, opens the display, and sends the message only after
// finding it among the window's listed protocols. Status 2 stands for bad arguments, 1 for a
// display that does not open or a window that cannot be asked, and 0 for a message sent, not for a
// window that has closed. The connection belongs to a unique_ptr with this deleter, so every
// return from main after the opening closes it.
struct Close_display {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

bool lists_protocol(Display* display, Window window, Atom protocol) {
    Atom* protocols = nullptr;
    int count = 0;
    // Zero means the property could not be read, as when the window never set it, and then there
    // is no list to free.
    if (XGetWMProtocols(display, window, &protocols, &count) == 0) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < count; ++i) {
        found = found || protocols[i] == protocol;
    }
    XFree(protocols);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: updraft-wm-close WINDOW\n");
        return 2;
    }
    char* end = nullptr;
    // Base 0 takes decimal as well as the 0x form in which X tools print window ids.
    const Window window = std::strtoul(argv[1], &end, 0);
    // The first test refuses text without a number, the second a number with something after it,
    // such as 12x.
    if (end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "updraft-wm-close: not a window id: %s\n", argv[1]);
        return 2;
    }
    const std::unique_ptr<Display, Close_display> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "updraft-wm-close: cannot open the display\n");
        return 1;
    }
    const Atom wm_protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    const Atom wm_delete_window = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
    if (!lists_protocol(display.get(), window, wm_delete_window)) {
        std::fprintf(stderr, "updraft-wm-close: window %s does not take WM_DELETE_WINDOW\n",
                     argv[1]);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wm_protocols;
    // Format 32 makes Xlib read data.l, whose items are longs even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(wm_delete_window);
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display.get(), window, False, NoEventMask, &event) == 0) {
        std::fprintf(stderr, "updraft-wm-close: cannot send to window %s\n", argv[1]);
        return 1;
    }
    // A window that has gone is reported by the server later, not by XSendEvent's result; waiting
    // here lets that error arrive before status 0 is returned.
    XSync(display.get(), False);
    return 0;
}

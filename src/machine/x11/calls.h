/*
 * Builds tables of function pointers from lists of names. Each list is a macro that applies
 * another macro to its names, once here to declare the members and once in the loaders to look
 * them up, so a new call needs only a new entry in its list. A table is meant to come from its
 * static load, which gives a full one or null; one made directly holds null pointers. Each table
 * owns the libraries its pointers lead into, so a pointer must not be used after its table is
 * gone.
 */
#pragma once

#include "os/library.h"

#include <memory>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// The X client libraries' calls the presenter makes, found when the game runs: a game that links
// none of them starts on a system that lacks them, and SDL presents there instead.
namespace machine {

// Every entry is required: one name the library lacks makes the whole load fail. XDestroyImage and
// DefaultRootWindow, which the presenter also uses, are macros of the Xlib headers that work
// through the structures they are given, so they need no entry.
#define UPDRAFT_XLIB_CALLS(X)                                                                      \
    X(XCreateGC)                                                                                   \
    X(XCreatePixmap)                                                                               \
    X(XDisplayString)                                                                              \
    X(XFree)                                                                                       \
    X(XFreeGC)                                                                                     \
    X(XFreePixmap)                                                                                 \
    X(XGetImage)                                                                                   \
    X(XGetWindowProperty)                                                                          \
    X(XInternAtom)                                                                                 \
    X(XSetErrorHandler)                                                                            \
    X(XSync)

// libXext's shared-memory calls, which SDL's presenting uses.
#define UPDRAFT_XEXT_CALLS(X)                                                                      \
    X(XShmAttach)                                                                                  \
    X(XShmCreateImage)                                                                             \
    X(XShmDetach)                                                                                  \
    X(XShmPutImage)                                                                                \
    X(XShmQueryExtension)

// The typed functions that wait for a reply, such as xcb_get_geometry_reply, have no entry:
// X11_presenter::reply_to polls with xcb_poll_for_reply, by sequence number, so that it can give
// up at its deadline. That function is declared in xcbext.h, not xcb.h.
#define UPDRAFT_XCB_CALLS(X)                                                                       \
    X(xcb_change_window_attributes)                                                                \
    X(xcb_connect)                                                                                 \
    X(xcb_connection_has_error)                                                                    \
    X(xcb_create_gc)                                                                               \
    X(xcb_create_pixmap)                                                                           \
    X(xcb_depth_next)                                                                              \
    X(xcb_depth_visuals_iterator)                                                                  \
    X(xcb_discard_reply)                                                                           \
    X(xcb_disconnect)                                                                              \
    X(xcb_flush)                                                                                   \
    X(xcb_format_next)                                                                             \
    X(xcb_free_gc)                                                                                 \
    X(xcb_free_pixmap)                                                                             \
    X(xcb_generate_id)                                                                             \
    X(xcb_get_extension_data)                                                                      \
    X(xcb_get_file_descriptor)                                                                     \
    X(xcb_get_geometry)                                                                            \
    X(xcb_get_image)                                                                               \
    X(xcb_get_image_data)                                                                          \
    X(xcb_get_image_data_length)                                                                   \
    X(xcb_get_input_focus)                                                                         \
    X(xcb_get_maximum_request_length)                                                              \
    X(xcb_get_setup)                                                                               \
    X(xcb_get_window_attributes)                                                                   \
    X(xcb_poll_for_event)                                                                          \
    X(xcb_poll_for_reply)                                                                          \
    X(xcb_poly_fill_rectangle)                                                                     \
    X(xcb_prefetch_maximum_request_length)                                                         \
    X(xcb_put_image)                                                                               \
    X(xcb_request_check)                                                                           \
    X(xcb_screen_allowed_depths_iterator)                                                          \
    X(xcb_screen_next)                                                                             \
    X(xcb_setup_pixmap_formats_iterator)                                                           \
    X(xcb_setup_roots_iterator)                                                                    \
    X(xcb_visualtype_next)

// The plain and the _checked forms differ in where an error goes. A plain request's error arrives
// among the events, where X11_presenter::handle ends the presenter; a checked one's is kept for
// xcb_request_check, so sees_segments can have its test refused and carry on.
#define UPDRAFT_XCB_SHM_CALLS(X)                                                                   \
    X(xcb_shm_attach_checked)                                                                      \
    X(xcb_shm_attach_fd)                                                                           \
    X(xcb_shm_detach)                                                                              \
    X(xcb_shm_detach_checked)                                                                      \
    X(xcb_shm_put_image)                                                                           \
    X(xcb_shm_put_image_checked)                                                                   \
    X(xcb_shm_query_version)

// For XFree this gives `decltype(&::XFree) XFree = nullptr;`, a pointer of the very type the
// header declares. The :: picks the library's function over the member of the same name, and
// decltype only looks at the type, so nothing has to be linked. The semicolon is part of the
// macro.
#define UPDRAFT_X11_CALL(name) decltype(&::name) name = nullptr;

// libX11's calls, for what the presenter asks of SDL's own connection.
struct Xlib_calls {
    // Null when libX11 or one of its calls is missing, `why` then saying which.
    static std::unique_ptr<Xlib_calls> load(std::string& why);
    UPDRAFT_XLIB_CALLS(UPDRAFT_X11_CALL)

private:
    std::unique_ptr<os::Library> library_;
};

// libXext's, to ask on SDL's connection what SDL's presenting would show the server.
struct Xext_calls {
    // Null on the same terms as Xlib_calls::load. xlib_sees_segments takes null as an answer, not
    // a failure: without libXext, SDL shares no memory.
    static std::unique_ptr<Xext_calls> load(std::string& why);
    UPDRAFT_XEXT_CALLS(UPDRAFT_X11_CALL)

private:
    std::unique_ptr<os::Library> library_;
};

// libxcb's and libxcb-shm's, for the presenter's connection of its own.
struct Xcb_calls {
    // Null when either library or anything looked up in them is missing, even if only the
    // shared-memory part is.
    static std::unique_ptr<Xcb_calls> load(std::string& why);
    // xcb_shm_id, declared after the lists, is a variable of libxcb-shm and not a function, so it
    // has a line of its own here and in load.
    UPDRAFT_XCB_CALLS(UPDRAFT_X11_CALL)
    UPDRAFT_XCB_SHM_CALLS(UPDRAFT_X11_CALL)
    xcb_extension_t* xcb_shm_id = nullptr;

private:
    // Members are destroyed in reverse order, so libxcb-shm is let go before libxcb, which it
    // depends on.
    std::unique_ptr<os::Library> xcb_;
    std::unique_ptr<os::Library> xcb_shm_;
};

#undef UPDRAFT_X11_CALL

} // namespace machine

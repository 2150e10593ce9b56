/*
 * Opens the X client libraries by file name and fills each table of pointers from its list of
 * names. A loader gives up at the first library or call it can't find, leaving the reason in
 * `why`, and the half-filled table goes with whatever it had opened.
 */
#include "machine/x11/calls.h"

namespace machine {

namespace {

// Sets `to` to the library's `name`; false, `why` saying so, when it has none.
template <typename Call>
bool find(const os::Library& library, const char* file, const char* name, Call& to,
          std::string& why) {
    to = reinterpret_cast<Call>(library.find(name));
    if (!to) {
        why = std::string(file) + " has no " + name;
    }
    return to != nullptr;
}

} // namespace

// Each name adds one more condition, such as `&&find(*from, file, "XSync", calls->XSync, why)`,
// and the leading `true` gives the first one something to follow.
#define UPDRAFT_FIND(name) &&find(*from, file, #name, calls->name, why)

std::unique_ptr<Xlib_calls> Xlib_calls::load(std::string& why) {
    auto calls = std::make_unique<Xlib_calls>();
    const char* file = "libX11.so.6";
    calls->library_ = os::Library::load(file, why);
    const os::Library* from = calls->library_.get();
    if (!from || !(true UPDRAFT_XLIB_CALLS(UPDRAFT_FIND))) {
        return nullptr;
    }
    return calls;
}

std::unique_ptr<Xext_calls> Xext_calls::load(std::string& why) {
    auto calls = std::make_unique<Xext_calls>();
    const char* file = "libXext.so.6";
    calls->library_ = os::Library::load(file, why);
    const os::Library* from = calls->library_.get();
    if (!from || !(true UPDRAFT_XEXT_CALLS(UPDRAFT_FIND))) {
        return nullptr;
    }
    return calls;
}

std::unique_ptr<Xcb_calls> Xcb_calls::load(std::string& why) {
    auto calls = std::make_unique<Xcb_calls>();
    const char* file = "libxcb.so.1";
    calls->xcb_ = os::Library::load(file, why);
    const os::Library* from = calls->xcb_.get();
    if (!from || !(true UPDRAFT_XCB_CALLS(UPDRAFT_FIND))) {
        return nullptr;
    }
    // UPDRAFT_FIND reads `file` and `from` by name, so both must move on to libxcb-shm before its
    // list is searched.
    file = "libxcb-shm.so.0";
    calls->xcb_shm_ = os::Library::load(file, why);
    from = calls->xcb_shm_.get();
    if (!from || !(true UPDRAFT_XCB_SHM_CALLS(UPDRAFT_FIND) &&
                   find(*from, file, "xcb_shm_id", calls->xcb_shm_id, why))) {
        return nullptr;
    }
    return calls;
}

#undef UPDRAFT_FIND

} // namespace machine

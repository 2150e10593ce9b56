#include "machine/x11/presenter.h"

#include "machine/platform_error.h"
#include "machine/x11/calls.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <span>
#include <string_view>

namespace machine {

struct X11_presenter::Connection {
    ~Connection() {
        if (c) {
            xcb->xcb_disconnect(c);
        }
    }
    // Declared first, they are unloaded last.
    std::unique_ptr<Xlib_calls> xlib;
    std::unique_ptr<Xcb_calls> xcb;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t completion = 0;
};

struct X11_presenter::Event {
    const xcb_generic_event_t& e;
};

namespace {

using Clock = std::chrono::steady_clock;
// The longest the server may take to answer.
constexpr auto patience = std::chrono::seconds(1);

// Waits until the connection has more to read or `deadline` passes; false then. A signal ends
// the wait early, as if there were more.
bool readable_by(const Xcb_calls& xcb, xcb_connection_t* c, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd fd{xcb.xcb_get_file_descriptor(c), POLLIN, 0};
    return poll(&fd, 1, static_cast<int>(left.count())) != 0;
}

const xcb_visualtype_t* visual_of(const Xcb_calls& xcb, const xcb_setup_t* setup, xcb_visualid_t id,
                                  std::uint8_t& depth) {
    for (auto screen = xcb.xcb_setup_roots_iterator(setup); screen.rem;
         xcb.xcb_screen_next(&screen)) {
        for (auto d = xcb.xcb_screen_allowed_depths_iterator(screen.data); d.rem;
             xcb.xcb_depth_next(&d)) {
            for (auto v = xcb.xcb_depth_visuals_iterator(d.data); v.rem;
                 xcb.xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) {
                    depth = d.data->depth;
                    return v.data;
                }
            }
        }
    }
    return nullptr;
}

xcb_format_t image_format(const Xcb_calls& xcb, const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb.xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb.xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return *f.data;
        }
    }
    return {};
}

// Whether the connection is to a server on this machine, which can map this program's memory.
bool local(const Xcb_calls& xcb, xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb.xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// Eight bytes of this program's shared memory holding a random pattern, a bitmap of 64 × 1 that
// the server is asked to copy from the segment's number; none when no segment can be made. The
// segment goes once the last process detaches it.
class Test_segment {
public:
    static constexpr std::size_t bytes = 8;
    Test_segment() {
        id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id_ < 0) {
            return;
        }
        void* address = shmat(id_, nullptr, 0);
        shmctl(id_, IPC_RMID, nullptr);
        if (address == reinterpret_cast<void*>(-1)) {
            return;
        }
        address_ = static_cast<char*>(address);
        std::random_device random;
        pattern_ = {random(), random()};
        std::memcpy(address_, pattern_.data(), bytes);
    }
    ~Test_segment() {
        if (address_) {
            shmdt(address_);
        }
    }
    Test_segment(const Test_segment&) = delete;
    Test_segment& operator=(const Test_segment&) = delete;

    bool made() const { return address_ != nullptr; }
    int id() const { return id_; }
    char* address() const { return address_; }
    // Whether `size` bytes at `data` begin with the pattern.
    bool found_in(const void* data, std::size_t size) const {
        return data && size >= bytes && std::memcmp(data, pattern_.data(), bytes) == 0;
    }

private:
    int id_ = -1;
    char* address_ = nullptr;
    std::array<std::uint32_t, 2> pattern_{};
};

// The errors of the requests below, which Xlib's own handler would end the game at.
int xlib_errors = 0;
int count_error(Display*, XErrorEvent*) {
    ++xlib_errors;
    return 0;
}

// Whether the server finds this program's memory under a segment's number when asked as SDL's
// presenting asks it, on SDL's own connection through libXext; where it does not share memory
// with the server at all (no libXext, no MIT-SHM), SDL shows it none either.
bool xlib_sees_segments(Display* display) {
    std::string why;
    const std::unique_ptr<Xlib_calls> xlib = Xlib_calls::load(why);
    const std::unique_ptr<Xext_calls> xext = xlib ? Xext_calls::load(why) : nullptr;
    if (!xext || !xext->XShmQueryExtension(display)) {
        return true;
    }
    const Test_segment segment;
    if (!segment.made()) {
        return false;
    }
    XShmSegmentInfo shared{};
    shared.shmid = segment.id();
    shared.shmaddr = segment.address();
    shared.readOnly = True;
    XImage* image =
        xext->XShmCreateImage(display, nullptr, 1, ZPixmap, segment.address(), &shared, 64, 1);
    if (!image) {
        return false;
    }
    // What SDL asked before is answered first, to its own handler.
    xlib->XSync(display, False);
    xlib_errors = 0;
    const auto handler = xlib->XSetErrorHandler(count_error);
    const Pixmap bitmap = xlib->XCreatePixmap(display, DefaultRootWindow(display), 64, 1, 1);
    const GC gc = xlib->XCreateGC(display, bitmap, 0, nullptr);
    xext->XShmAttach(display, &shared);
    xext->XShmPutImage(display, bitmap, gc, image, 0, 0, 0, 0, 64, 1, False);
    XImage* back = xlib->XGetImage(display, bitmap, 0, 0, 64, 1, AllPlanes, ZPixmap);
    xext->XShmDetach(display, &shared);
    xlib->XFreeGC(display, gc);
    xlib->XFreePixmap(display, bitmap);
    xlib->XSync(display, False);
    xlib->XSetErrorHandler(handler);
    const bool seen = back && xlib_errors == 0 &&
                      segment.found_in(back->data, static_cast<std::size_t>(back->bytes_per_line));
    if (back) {
        XDestroyImage(back);
    }
    XDestroyImage(image);
    return seen;
}

// What SDL knows of an X11 window; none for any other.
std::optional<SDL_SysWMinfo> x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

} // namespace

bool can_go_fullscreen(SDL_Window* window) {
    const std::optional<SDL_SysWMinfo> info = x11_window(window);
    if (!info) {
        return true;
    }
    std::string why;
    const std::unique_ptr<Xlib_calls> calls = Xlib_calls::load(why);
    if (!calls) {
        return false;
    }
    const Xlib_calls& xlib = *calls;
    Display* display = info->info.x11.display;
    const Atom supported = xlib.XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullscreen = xlib.XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (xlib.XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False,
                                XA_ATOM, &type, &format, &count, &left, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, fullscreen) != atoms + count;
    }
    if (data) {
        xlib.XFree(data);
    }
    return found;
}

std::unique_ptr<X11_presenter> X11_presenter::open(SDL_Window* window, int width, int height,
                                                   std::string& instead, bool share) {
    const std::optional<SDL_SysWMinfo> info = x11_window(window);
    if (!info) {
        return nullptr;
    }
    const char* asked = SDL_getenv("UPDRAFT_PRESENT");
    const bool sdl_asked = asked && std::string_view(asked) == "sdl";
    std::unique_ptr<X11_presenter> presenter(new X11_presenter);
    // Asked for, SDL presents without a word, unless the game has said it would not.
    const auto leave_it_to_sdl = [&](std::string_view why) {
        if (!presenter->sdl_can_take_over_) {
            throw Platform_error(
                "cannot present to the X server (" +
                std::string(presenter->failure_.empty() ? why : presenter->failure_) +
                "), and SDL's presenting would show it memory that is not this program's "
                "(another IPC namespace?)");
        }
        if (!sdl_asked || !instead.empty()) {
            instead = "presenting through SDL: ";
            instead += presenter->failure_.empty() ? why : presenter->failure_;
        }
        return nullptr;
    };
    presenter->width_ = width;
    presenter->height_ = height;
    X11_pixels pixels;
    if (const char* why = presenter->connect(*info, pixels)) {
        // SDL's presenting shares memory through libXext, whose calls may be there all the same.
        presenter->sdl_can_take_over_ = xlib_sees_segments(info->info.x11.display);
        return leave_it_to_sdl(why);
    }
    xcb_connection_t* c = presenter->x_->c;
    const Xcb_calls& xcb = *presenter->x_->xcb;
    const xcb_query_extension_reply_t* shm = xcb.xcb_get_extension_data(c, xcb.xcb_shm_id);
    const bool has_shm = shm && shm->present;
    // SDL's presenting hands the server its memory by a segment's number, and the server takes
    // whatever it has under that number.
    const bool sdl_safe = !has_shm || presenter->sees_segments();
    if (!presenter->failure_.empty()) {
        return leave_it_to_sdl(presenter->failure_);
    }
    presenter->sdl_can_take_over_ = sdl_safe;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    const char* unpackable = cannot_pack(pixels, format);
    if (sdl_asked && sdl_safe) {
        return nullptr;
    }
    if (unpackable) {
        return leave_it_to_sdl(unpackable);
    }
    if (sdl_asked) {
        instead = "presenting without SDL although UPDRAFT_PRESENT=sdl asks for it: the X server "
                  "does not see this program's shared memory (another IPC namespace?)";
    }
    if (share && has_shm && local(xcb, c)) {
        presenter->x_->completion =
            static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
        presenter->shm_usable_ = true;
    }
    if (const char* why = presenter->set_up(format)) {
        return leave_it_to_sdl(why);
    }
    return presenter;
}

const char* X11_presenter::connect(const SDL_SysWMinfo& info, X11_pixels& pixels) {
    x_ = std::make_unique<Connection>();
    Connection& x = *x_;
    x.xlib = Xlib_calls::load(failure_);
    if (x.xlib) {
        x.xcb = Xcb_calls::load(failure_);
    }
    if (!x.xcb) {
        return failure_.c_str();
    }
    const Xcb_calls& xcb = *x.xcb;
    const Xlib_calls& xlib = *x.xlib;
    x.c = xcb.xcb_connect(xlib.XDisplayString(info.info.x11.display), nullptr);
    xcb_connection_t* c = x.c;
    if (xcb.xcb_connection_has_error(c)) {
        return "cannot connect to the X server once more";
    }
    x.window = static_cast<xcb_window_t>(info.info.x11.window);
    const xcb_setup_t* setup = xcb.xcb_get_setup(c);
    const auto* attributes = static_cast<xcb_get_window_attributes_reply_t*>(
        reply_to(xcb.xcb_get_window_attributes(c, x.window).sequence));
    const xcb_visualid_t visual_id = attributes ? attributes->visual : 0;
    std::free(const_cast<xcb_get_window_attributes_reply_t*>(attributes));
    const xcb_visualtype_t* visual = visual_of(xcb, setup, visual_id, depth_);
    if (!visual) {
        return "cannot find the window's visual";
    }
    // SDL fills a DirectColor window's colour maps so that its pixels mean what TrueColor ones do.
    pixels = {visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                  visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR,
              image_format(xcb, setup, depth_).bits_per_pixel,
              setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST,
              visual->red_mask,
              visual->green_mask,
              visual->blue_mask};
    return nullptr;
}

const char* X11_presenter::set_up(Uint32 format) {
    Connection& x = *x_;
    const Xcb_calls& xcb = *x.xcb;
    xcb_connection_t* c = x.c;
    const xcb_setup_t* setup = xcb.xcb_get_setup(c);
    auto* geometry = static_cast<xcb_get_geometry_reply_t*>(
        reply_to(xcb.xcb_get_geometry(c, x.window).sequence));
    if (!geometry) {
        return "the X server does not say the window's size";
    }
    window_width_ = geometry->width;
    window_height_ = geometry->height;
    std::free(geometry);
    // Its size as it changes.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb.xcb_change_window_attributes(c, x.window, XCB_CW_EVENT_MASK, &events);
    x.gc = xcb.xcb_generate_id(c);
    const std::uint32_t gc_values[] = {xcb.xcb_setup_roots_iterator(setup).data->black_pixel, 0};
    xcb.xcb_create_gc(c, x.gc, x.window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gc_values);
    bytes_per_pixel_ = SDL_BYTESPERPIXEL(format);
    row_pad_ = std::max(1, image_format(xcb, setup, depth_).scanline_pad / 8);
    fit_view();
    xcb.xcb_prefetch_maximum_request_length(c);
    if (!round_trip()) {
        return failure_.c_str();
    }
    // Answered by now: replies come in order.
    most_request_ = xcb.xcb_get_maximum_request_length(c) * std::size_t{4};
    picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 0, format));
    if (!picture_) {
        return "cannot make the picture to draw on";
    }
    SDL_SetSurfaceBlendMode(picture_.get(), SDL_BLENDMODE_NONE);
    return nullptr;
}

bool X11_presenter::fit_view() {
    const Xcb_calls& xcb = *x_->xcb;
    view_ = gfx::Scaled_view(width_, height_, window_width_, window_height_);
    if (!shm_usable_) {
        return true;
    }
    // Room for two whole frames: a frame sent whole is half the ring.
    const SDL_Rect& shown = view_.shown();
    const std::size_t size =
        std::max<std::size_t>(2 * row_bytes(shown.w) * shown.h, std::size_t{1} << 16);
    if (size == shared_.size) {
        return true;
    }
    if (shared_.attached) {
        // The server must be done with the old ring, and its words about it heard, before it goes.
        if (!round_trip()) {
            return false;
        }
        read_events();
        xcb.xcb_shm_detach(x_->c, shared_.segment);
    }
    if (shared_.address) {
        munmap(shared_.address, shared_.size);
    }
    shared_ = Shared{};
    share_memory(size);
    return true;
}

void X11_presenter::share_memory(std::size_t size) {
    const Xcb_calls& xcb = *x_->xcb;
    xcb_connection_t* c = x_->c;
    auto* version = static_cast<xcb_shm_query_version_reply_t*>(
        reply_to(xcb.xcb_shm_query_version(c).sequence));
    const bool by_descriptor =
        version && (version->major_version > 1 ||
                    (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    if (!by_descriptor) {
        return;
    }
    const int fd = memfd_create("updraft-frames", MFD_CLOEXEC);
    if (fd < 0) {
        return;
    }
    void* address = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
        address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (address == MAP_FAILED) {
        close(fd);
        return;
    }
    shared_.address = static_cast<char*>(address);
    shared_.size = size;
    shared_.ring = Shared_ring(size);
    shared_.segment = xcb.xcb_generate_id(c);
    // The connection closes the descriptor once sent; the server keeps its own mapping.
    xcb.xcb_shm_attach_fd(c, shared_.segment, fd, 0);
    shared_.attached = true;
}

bool X11_presenter::sees_segments() {
    const Xcb_calls& xcb = *x_->xcb;
    xcb_connection_t* c = x_->c;
    const Test_segment written;
    if (!written.made()) {
        return false;
    }
    const xcb_shm_seg_t segment = xcb.xcb_generate_id(c);
    const xcb_pixmap_t bitmap = xcb.xcb_generate_id(c);
    const xcb_gcontext_t gc = xcb.xcb_generate_id(c);
    const xcb_void_cookie_t attach =
        xcb.xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(written.id()), 1);
    xcb.xcb_create_pixmap(c, 1, bitmap, x_->window, 64, 1);
    xcb.xcb_create_gc(c, gc, bitmap, 0, nullptr);
    const xcb_void_cookie_t put = xcb.xcb_shm_put_image_checked(
        c, bitmap, gc, 64, 1, 0, 0, 64, 1, 0, 0, 1, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    auto* image = static_cast<xcb_get_image_reply_t*>(reply_to(
        xcb.xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, bitmap, 0, 0, 64, 1, ~0U).sequence));
    // Answered already, as a later request has been.
    bool seen = image && written.found_in(xcb.xcb_get_image_data(image),
                                          static_cast<std::size_t>(
                                              std::max(0, xcb.xcb_get_image_data_length(image))));
    std::free(image);
    for (const xcb_void_cookie_t request : {attach, put}) {
        xcb_generic_error_t* error = image ? xcb.xcb_request_check(c, request) : nullptr;
        seen = seen && !error;
        std::free(error);
    }
    xcb.xcb_discard_reply(c, xcb.xcb_shm_detach_checked(c, segment).sequence);
    xcb.xcb_free_gc(c, gc);
    xcb.xcb_free_pixmap(c, bitmap);
    return seen;
}

// The server frees what the connection made when it closes, and keeps its own mapping of the
// memory until then.
X11_presenter::~X11_presenter() {
    if (shared_.address) {
        munmap(shared_.address, shared_.size);
    }
}

void X11_presenter::end(const char* why) {
    if (!failure_.empty()) {
        return;
    }
    failure_ = why;
    // Once the server has read what was sent, nothing of the ring is in use.
    round_trip();
}

void X11_presenter::handle(const Event& got) {
    const xcb_generic_event_t& event = got.e;
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == 0) {
        end("the X server refused a request");
    } else if (type == x_->completion) {
        shared_.ring.word_came();
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.window == x_->window) {
            window_width_ = configure.width;
            window_height_ = configure.height;
        }
    }
}

void X11_presenter::read_events() {
    const Xcb_calls& xcb = *x_->xcb;
    while (xcb_generic_event_t* event = xcb.xcb_poll_for_event(x_->c)) {
        handle({*event});
        std::free(event);
    }
}

void* X11_presenter::reply_to(unsigned sequence) {
    const Xcb_calls& xcb = *x_->xcb;
    xcb_connection_t* c = x_->c;
    const Clock::time_point deadline = Clock::now() + patience;
    xcb.xcb_flush(c);
    for (;;) {
        read_events();
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb.xcb_poll_for_reply(c, sequence, &reply, &error)) {
            std::free(error);
            return reply;
        }
        if (xcb.xcb_connection_has_error(c)) {
            end("the connection to the X server failed");
            return nullptr;
        }
        if (!readable_by(xcb, c, deadline)) {
            end("the X server did not answer within a second");
            return nullptr;
        }
    }
}

bool X11_presenter::round_trip() {
    const Xcb_calls& xcb = *x_->xcb;
    void* reply = reply_to(xcb.xcb_get_input_focus(x_->c).sequence);
    std::free(reply);
    return reply && failure_.empty();
}

char* X11_presenter::room_for(std::size_t bytes) {
    const Xcb_calls& xcb = *x_->xcb;
    Shared_ring& ring = shared_.ring;
    const std::size_t offset = ring.begin(bytes);
    const Clock::time_point deadline = Clock::now() + patience;
    while (failure_.empty() && !ring.free(bytes)) {
        if (!ring.word_to_come()) {
            if (round_trip()) {
                ring.all_read();
            }
        } else if (xcb.xcb_connection_has_error(x_->c)) {
            end("the connection to the X server failed");
        } else if (!readable_by(xcb, x_->c, deadline)) {
            end("the X server did not answer within a second");
        } else {
            read_events();
        }
    }
    return failure_.empty() ? shared_.address + offset : nullptr;
}

void X11_presenter::wait_until_shown() {
    if (failure_.empty()) {
        round_trip();
    }
}

bool X11_presenter::present(const gfx::Damage& damage, bool whole) {
    if (failure_.empty()) {
        read_events();
    }
    if (failure_.empty()) {
        send(whole || damage.whole(), damage.rects());
    }
    return failure_.empty();
}

void X11_presenter::send(bool whole, const std::vector<SDL_Rect>& rects) {
    const Xcb_calls& xcb = *x_->xcb;
    if (view_.window_w() != window_width_ || view_.window_h() != window_height_) {
        if (!fit_view()) {
            return;
        }
        whole = true;
    }
    view_.window_parts(rects, whole, parts_);
    std::size_t bytes = 0;
    for (const SDL_Rect& part : parts_) {
        bytes += row_bytes(part.w) * part.h;
    }
    // Parts that overlap may come to more than the whole picture.
    if (bytes > row_bytes(view_.shown().w) * view_.shown().h) {
        return send(true, {});
    }
    if (whole) {
        clear_bars();
    }
    if (!parts_.empty()) {
        put_parts(bytes);
    }
    xcb.xcb_flush(x_->c);
}

void X11_presenter::clear_bars() {
    const Xcb_calls& xcb = *x_->xcb;
    std::vector<xcb_rectangle_t> bars;
    for (const SDL_Rect& bar : view_.bars()) {
        bars.push_back({static_cast<std::int16_t>(bar.x), static_cast<std::int16_t>(bar.y),
                        static_cast<std::uint16_t>(bar.w), static_cast<std::uint16_t>(bar.h)});
    }
    xcb.xcb_poly_fill_rectangle(x_->c, x_->window, x_->gc, static_cast<std::uint32_t>(bars.size()),
                                bars.data());
}

void X11_presenter::put_parts(std::size_t bytes) {
    const Xcb_calls& xcb = *x_->xcb;
    xcb_connection_t* c = x_->c;
    char* next = nullptr;
    bool ask = false;
    if (shared_.attached) {
        next = room_for(bytes);
        if (!next) {
            return;
        }
        // The server says when it is done with the ring only now and then: a word on every
        // frame would cost a read on every frame.
        ask = shared_.ring.end(bytes);
    } else {
        unshared_.resize(bytes);
        next = unshared_.data();
    }
    // Without shared memory, a part goes in bands of rows that each fit in a request.
    const std::size_t most = most_request_ - 32;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const SDL_Rect& r = parts_[i];
        // Each part's rows one after another: a part as narrow as a wall's edge then fills a few
        // whole cache lines of the shared memory, where its rows at the window's pitch would each
        // touch lines of their own, and writing memory that the server reads costs by the line.
        // Each row takes `row` bytes, as the server pads them.
        const std::size_t row = row_bytes(r.w);
        view_.scale(*picture_, r, next, static_cast<std::ptrdiff_t>(row));
        const auto w = static_cast<std::uint16_t>(r.w);
        if (shared_.attached) {
            xcb.xcb_shm_put_image(c, x_->window, x_->gc, w, static_cast<std::uint16_t>(r.h), 0, 0,
                                  w, static_cast<std::uint16_t>(r.h),
                                  static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                                  depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                  ask && i + 1 == parts_.size() ? 1 : 0, shared_.segment,
                                  static_cast<std::uint32_t>(next - shared_.address));
        } else {
            const int band = static_cast<int>(std::max<std::size_t>(1, most / row));
            for (int y = 0; y < r.h; y += band) {
                const int h = std::min(band, r.h - y);
                xcb.xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x_->window, x_->gc, w,
                                  static_cast<std::uint16_t>(h), static_cast<std::int16_t>(r.x),
                                  static_cast<std::int16_t>(r.y + y), 0, depth_,
                                  static_cast<std::uint32_t>(row * h),
                                  reinterpret_cast<const std::uint8_t*>(next) + row * y);
            }
        }
        next += row * r.h;
    }
}

} // namespace machine

#include "app/x11_presenter.h"

#include <SDL_syswm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace app {

struct X11_presenter::Connection {
    ~Connection() {
        if (c) {
            xcb_disconnect(c);
        }
    }
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    // Stays 0 while no memory is shared; handle takes type 0 for an error first, so no event is
    // then mistaken for the server's word.
    std::uint8_t completion = 0;
};

struct X11_presenter::Event {
    const xcb_generic_event_t& e;
};

namespace {

// The rows of `r`, one after another from `to`: a part as narrow as the strip beside a moved wall
// then fills a few whole cache lines of the shared memory, where its rows at the window's pitch
// would each touch lines of their own, and writing memory that the server reads costs by the line.
void pack(const SDL_Surface& from, const SDL_Rect& r, char* to) {
    const auto* source = static_cast<const char*>(from.pixels);
    const std::size_t bytes = static_cast<std::size_t>(r.w) * 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::memcpy(to, source + static_cast<std::ptrdiff_t>(y) * from.pitch + r.x * 4, bytes);
        to += bytes;
    }
}

bool checked(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    std::free(error);
    return !error;
}

// Goes through the depths of each screen because a visual does not carry its depth itself. `depth`
// is left alone when nothing is found, and the result points into the setup, which lives as long
// as the connection.
const xcb_visualtype_t* visual_of(const xcb_setup_t* setup, xcb_visualid_t id,
                                  std::uint8_t& depth) {
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) {
                    depth = d.data->depth;
                    return v.data;
                }
            }
        }
    }
    return nullptr;
}

// Whether the server stores this depth at 32 bits a pixel.
bool four_bytes_a_pixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return f.data->bits_per_pixel == 32;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11_presenter> X11_presenter::open(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    std::unique_ptr<X11_presenter> presenter(new X11_presenter);
    presenter->width_ = width;
    presenter->height_ = height;
    presenter->x_ = std::make_unique<Connection>();
    Connection& x = *presenter->x_;
    x.c = xcb_connect(XDisplayString(info.info.x11.display), nullptr);
    xcb_connection_t* c = x.c;
    if (xcb_connection_has_error(c)) {
        return nullptr;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) {
        return nullptr;
    }
    x.completion = static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
    x.window = static_cast<xcb_window_t>(info.info.x11.window);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, x.window), nullptr);
    if (!attributes) {
        return nullptr;
    }
    const xcb_visualid_t visual_id = attributes->visual;
    std::free(attributes);
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = visual_of(xcb_get_setup(c), visual_id, depth);
    if (!visual || !four_bytes_a_pixel(xcb_get_setup(c), depth)) {
        return nullptr;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, x.window), nullptr);
    if (!geometry) {
        return nullptr;
    }
    presenter->window_width_ = geometry->width;
    presenter->window_height_ = geometry->height;
    std::free(geometry);
    // Its size as it changes, and whether anything hides part of it: only a window wholly in
    // view keeps every pixel that a move within it reads.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    if (!checked(c,
                 xcb_change_window_attributes_checked(c, x.window, XCB_CW_EVENT_MASK, &events))) {
        return nullptr;
    }

    Shared& shared = presenter->shared_;
    // Room for two whole pictures: a frame sent whole is half the ring.
    const std::size_t size = 2 * static_cast<std::size_t>(width) * height * 4;
    shared.ring = Shared_ring(size);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        return nullptr;
    }
    void* address = shmat(id, nullptr, 0);
    // Removed now, the segment goes when both sides have let go of it, also after a crash.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) {
        return nullptr;
    }
    shared.address = static_cast<char*>(address);
    shared.segment = xcb_generate_id(c);
    if (!checked(c, xcb_shm_attach_checked(c, shared.segment, static_cast<std::uint32_t>(id), 0))) {
        return nullptr;
    }
    shared.attached = true;

    const Uint32 format =
        SDL_MasksToPixelFormatEnum(32, visual->red_mask, visual->green_mask, visual->blue_mask, 0);
    presenter->picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    if (!presenter->picture_) {
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(presenter->picture_.get(), SDL_BLENDMODE_NONE);
    x.gc = xcb_generate_id(c);
    // No word from the server on every move: the moves are made only while the window is wholly
    // in view, where they cannot read a pixel it does not have.
    const std::uint32_t gc_values[] = {xcb_setup_roots_iterator(xcb_get_setup(c)).data->black_pixel,
                                       0};
    if (!checked(c,
                 xcb_create_gc_checked(c, x.gc, x.window,
                                       XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gc_values))) {
        x.gc = 0;
        return nullptr;
    }
    presenter->depth_ = depth;
    return presenter;
}

X11_presenter::~X11_presenter() {
    if (!x_ || !x_->c) {
        return;
    }
    xcb_connection_t* c = x_->c;
    if (shared_.attached) {
        xcb_shm_detach(c, shared_.segment);
    }
    if (x_->gc) {
        xcb_free_gc(c, x_->gc);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (shared_.address) {
        shmdt(shared_.address);
    }
}

void X11_presenter::handle(const Event& got) {
    const xcb_generic_event_t& event = got.e;
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == x_->completion) {
        shared_.ring.word_came();
    } else if (type == XCB_VISIBILITY_NOTIFY) {
        const auto& visibility = reinterpret_cast<const xcb_visibility_notify_event_t&>(event);
        const bool in_view = visibility.state == XCB_VISIBILITY_UNOBSCURED;
        // A move sent before this word came may have read what was just hidden.
        mend_ = mend_ || (in_view_ && !in_view);
        in_view_ = in_view;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.window == x_->window) {
            window_width_ = configure.width;
            window_height_ = configure.height;
        }
    }
}

void X11_presenter::read_events() {
    // Only what the connection has read already, in its last flush or wait: reading it once
    // more would cost another call to the system on every frame.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(x_->c)) {
        handle({*event});
        std::free(event);
    }
}

char* X11_presenter::room_for(std::size_t bytes) {
    Shared_ring& ring = shared_.ring;
    const std::size_t offset = ring.begin(bytes);
    while (!ring.free(bytes)) {
        if (!ring.word_to_come()) {
            wait_until_shown();
            ring.all_read();
            break;
        }
        xcb_generic_event_t* event = xcb_wait_for_event(x_->c);
        if (!event) {
            break;
        }
        handle({*event});
        std::free(event);
    }
    return shared_.address + offset;
}

void X11_presenter::wait_until_shown() {
    std::free(xcb_get_input_focus_reply(x_->c, xcb_get_input_focus(x_->c), nullptr));
}

void X11_presenter::present(const gfx::Damage& damage, bool whole) {
    read_events();
    if (mend_) {
        mend_ = false;
        whole = true;
    }
    // A window smaller than the picture has no pixels to move from beyond its edges.
    if (!whole && in_view_ && window_width_ >= width_ && window_height_ >= height_) {
        const gfx::Damage::Move_plan& plan = damage.move_plan();
        if (!plan.whole) {
            send(false, plan.moves, plan.rects);
            return;
        }
    }
    send(whole || damage.whole(), {}, damage.rects());
}

void X11_presenter::send(bool whole, const std::vector<gfx::Damage::Move>& moves,
                         const std::vector<SDL_Rect>& rects) {
    xcb_connection_t* c = x_->c;
    const SDL_Rect bounds{0, 0, width_, height_};
    std::vector<SDL_Rect>& parts = parts_;
    parts.clear();
    std::size_t bytes = 0;
    const std::span<const SDL_Rect> asked =
        whole ? std::span<const SDL_Rect>(&bounds, 1) : std::span<const SDL_Rect>(rects);
    for (const SDL_Rect& rect : asked) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&rect, &bounds, &inside)) {
            parts.push_back(inside);
            bytes += static_cast<std::size_t>(inside.w) * inside.h * 4;
        }
    }
    // Parts that overlap may come to more than the whole picture.
    if (bytes > static_cast<std::size_t>(width_) * height_ * 4) {
        return send(true, {}, {});
    }
    if (whole) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, x_->window), nullptr);
        if (geometry) {
            const xcb_rectangle_t beyond[] = {
                {static_cast<std::int16_t>(width_), 0,
                 static_cast<std::uint16_t>(std::max(0, geometry->width - width_)),
                 geometry->height},
                {0, static_cast<std::int16_t>(height_), static_cast<std::uint16_t>(width_),
                 static_cast<std::uint16_t>(std::max(0, geometry->height - height_))},
            };
            xcb_poly_fill_rectangle(c, x_->window, x_->gc, 2, beyond);
            std::free(geometry);
        }
    }
    for (const gfx::Damage::Move& move : moves) {
        xcb_copy_area(c, x_->window, x_->window, x_->gc, static_cast<std::int16_t>(move.from.x),
                      static_cast<std::int16_t>(move.from.y), static_cast<std::int16_t>(move.to.x),
                      static_cast<std::int16_t>(move.to.y), static_cast<std::uint16_t>(move.from.w),
                      static_cast<std::uint16_t>(move.from.h));
    }
    if (!parts.empty()) {
        char* next = room_for(bytes);
        // The server says when it is done with the ring only now and then: a word on every frame
        // would cost a read on every frame.
        const bool ask = shared_.ring.end(bytes);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const SDL_Rect& r = parts[i];
            pack(*picture_, r, next);
            const auto offset = static_cast<std::uint32_t>(next - shared_.address);
            next += static_cast<std::ptrdiff_t>(r.w) * r.h * 4;
            xcb_shm_put_image(c, x_->window, x_->gc, static_cast<std::uint16_t>(r.w),
                              static_cast<std::uint16_t>(r.h), 0, 0,
                              static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h),
                              static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                              depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              ask && i + 1 == parts.size() ? 1 : 0, shared_.segment, offset);
        }
    }
    if (!parts.empty() || !moves.empty()) {
        xcb_flush(c);
    }
}

} // namespace app

#include "app/x11_presenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace app {

struct X11_presenter::Connection {
    ~Connection() {
        if (display) {
            XCloseDisplay(display);
        }
    }
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int completion = 0;
};

struct X11_presenter::Image {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
    // The request number of this image's last put, and whether the server may still be reading
    // it: until the server has handled that request.
    unsigned long last_put = 0;
    bool busy = false;
};

namespace {

bool attach_failed = false;
int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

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
    x.display = XOpenDisplay(DisplayString(info.info.x11.display));
    Display* display = x.display;
    if (!display || !XShmQueryExtension(display)) {
        return nullptr;
    }
    x.window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x.window, &attributes)) {
        return nullptr;
    }
    presenter->window_width_ = attributes.width;
    presenter->window_height_ = attributes.height;
    // Its size, as it changes.
    XSelectInput(display, x.window, StructureNotifyMask);
    x.completion = XShmGetEventBase(display) + ShmCompletion;
    for (auto& slot : presenter->images_) {
        slot = std::make_unique<Image>();
        Image& image = *slot;
        image.image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap,
                                      nullptr, &image.segment, width, height);
        if (!image.image || image.image->bits_per_pixel != 32) {
            return nullptr;
        }
        const std::size_t bytes = static_cast<std::size_t>(image.image->bytes_per_line) * height;
        image.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (image.segment.shmid < 0) {
            return nullptr;
        }
        image.segment.shmaddr = static_cast<char*>(shmat(image.segment.shmid, nullptr, 0));
        // Removed now, the segment goes when both sides have let go of it, also after a crash.
        shmctl(image.segment.shmid, IPC_RMID, nullptr);
        if (image.segment.shmaddr == reinterpret_cast<char*>(-1)) {
            image.segment.shmaddr = nullptr;
            return nullptr;
        }
        image.image->data = image.segment.shmaddr;
        image.segment.readOnly = False;
        attach_failed = false;
        XErrorHandler previous = XSetErrorHandler(note_attach_error);
        XShmAttach(display, &image.segment);
        XSync(display, False);
        XSetErrorHandler(previous);
        if (attach_failed) {
            return nullptr;
        }
        image.attached = true;
    }
    const XImage& first = *presenter->images_[0]->image;
    const Uint32 format = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(first.red_mask),
                                                     static_cast<Uint32>(first.green_mask),
                                                     static_cast<Uint32>(first.blue_mask), 0);
    presenter->picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    if (!presenter->picture_) {
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(presenter->picture_.get(), SDL_BLENDMODE_NONE);
    x.gc = XCreateGC(display, x.window, 0, nullptr);
    XSetForeground(display, x.gc, BlackPixel(display, DefaultScreen(display)));
    return presenter;
}

X11_presenter::~X11_presenter() {
    if (!x_ || !x_->display) {
        return;
    }
    for (auto& slot : images_) {
        if (!slot) {
            continue;
        }
        if (slot->attached) {
            XShmDetach(x_->display, &slot->segment);
        }
        if (slot->image) {
            slot->image->data = nullptr;
            XDestroyImage(slot->image);
        }
    }
    if (x_->gc) {
        XFreeGC(x_->display, x_->gc);
    }
    XSync(x_->display, False);
    for (auto& slot : images_) {
        if (slot && slot->segment.shmaddr) {
            shmdt(slot->segment.shmaddr);
        }
    }
}

void X11_presenter::wait_until_free(Image& image) {
    // Every event carries the number of the last request the server had handled, and a put's
    // completion event comes once it is handled; SDL's event loop may be the one to read it, and
    // ignores it.
    Display* display = x_->display;
    const auto handled = [&] {
        return static_cast<long>(XLastKnownRequestProcessed(display) - image.last_put) >= 0;
    };
    if (image.busy && !handled()) {
        XEventsQueued(display, QueuedAfterReading);
    }
    while (image.busy && !handled()) {
        // Not read by anyone yet, so the completion is still to come.
        XEvent event;
        XIfEvent(
            display, &event,
            [](Display*, XEvent* e, XPointer type) {
                return e->type == *reinterpret_cast<int*>(type) ? True : False;
            },
            reinterpret_cast<XPointer>(&x_->completion));
    }
    image.busy = false;
}

void X11_presenter::wait_until_shown() {
    XSync(x_->display, False);
}

void X11_presenter::read_events() {
    // Only what Xlib has read already, waiting for an image or flushing: reading the connection
    // once more would cost another call to the system on every frame.
    Display* display = x_->display;
    while (XEventsQueued(display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == GraphicsExpose) {
            moves_failed_ = true;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == x_->window) {
            window_width_ = event.xconfigure.width;
            window_height_ = event.xconfigure.height;
        }
    }
}

void X11_presenter::present(const gfx::Damage& damage, bool whole) {
    Image& image = *images_[next_];
    next_ = (next_ + 1) % images_.size();
    wait_until_free(image);
    read_events();
    if (moves_failed_) {
        moves_failed_ = false;
        whole = true;
        without_moves_ = frames_without_moves;
    }
    // A window smaller than the picture has no pixels to move from beyond its edges.
    if (!whole && without_moves_ == 0 && window_width_ >= width_ && window_height_ >= height_) {
        const gfx::Damage::Move_plan& plan = damage.move_plan();
        if (!plan.whole) {
            send(image, false, plan.moves, plan.rects);
            return;
        }
    }
    without_moves_ = std::max(0, without_moves_ - 1);
    send(image, whole || damage.whole(), {}, damage.rects());
}

void X11_presenter::send(Image& image, bool whole, const std::vector<gfx::Damage::Move>& moves,
                         const std::vector<SDL_Rect>& rects) {
    Display* display = x_->display;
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
    // Parts that overlap may come to more than the image holds.
    if (bytes > static_cast<std::size_t>(width_) * height_ * 4) {
        return send(image, true, {}, {});
    }
    if (whole) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, x_->window, &attributes)) {
            if (attributes.width > width_) {
                XFillRectangle(display, x_->window, x_->gc, width_, 0,
                               static_cast<unsigned>(attributes.width - width_),
                               static_cast<unsigned>(attributes.height));
            }
            if (attributes.height > height_) {
                XFillRectangle(display, x_->window, x_->gc, 0, height_,
                               static_cast<unsigned>(width_),
                               static_cast<unsigned>(attributes.height - height_));
            }
        }
    }
    for (const gfx::Damage::Move& move : moves) {
        XCopyArea(display, x_->window, x_->window, x_->gc, move.from.x, move.from.y,
                  static_cast<unsigned>(move.from.w), static_cast<unsigned>(move.from.h), move.to.x,
                  move.to.y);
    }
    char* next = image.segment.shmaddr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const SDL_Rect& r = parts[i];
        pack(*picture_, r, next);
        // The same segment, seen as an image of just this part.
        XImage part = *image.image;
        part.width = r.w;
        part.height = r.h;
        part.bytes_per_line = r.w * 4;
        part.data = next;
        next += static_cast<std::ptrdiff_t>(r.w) * r.h * 4;
        image.last_put = NextRequest(display);
        // Only the last put of the frame asks to be told when it is done: the server handles a
        // client's requests in order.
        XShmPutImage(display, x_->window, x_->gc, &part, 0, 0, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), i + 1 == parts.size() ? True : False);
    }
    image.busy = !parts.empty();
    if (!parts.empty() || !moves.empty()) {
        XFlush(display);
    }
}

} // namespace app

#include "app/x11_presenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>

namespace app {

struct X11_presenter::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int completion = 0;
};

struct X11_presenter::Image {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
    gfx::Surface_ptr surface;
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

// The same pixel format on both sides: a row at a time. SDL_BlitSurface does the same job but
// measured over twice as slow here on the large parts of a wall wave.
void copy(const SDL_Surface& from, SDL_Surface& to, const SDL_Rect& r) {
    const auto* source = static_cast<const std::uint8_t*>(from.pixels);
    auto* target = static_cast<std::uint8_t*>(to.pixels);
    const std::size_t bytes = static_cast<std::size_t>(r.w) * 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * to.pitch + r.x * 4,
                    source + static_cast<std::ptrdiff_t>(y) * from.pitch + r.x * 4, bytes);
    }
}

} // namespace

std::unique_ptr<X11_presenter> X11_presenter::open(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    Display* display = info.info.x11.display;
    if (!XShmQueryExtension(display)) {
        return nullptr;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        return nullptr;
    }
    std::unique_ptr<X11_presenter> presenter(new X11_presenter);
    presenter->width_ = width;
    presenter->height_ = height;
    presenter->x_ = std::make_unique<Connection>();
    Connection& x = *presenter->x_;
    x.display = display;
    x.window = info.info.x11.window;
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
        const Uint32 format =
            SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(image.image->red_mask),
                                       static_cast<Uint32>(image.image->green_mask),
                                       static_cast<Uint32>(image.image->blue_mask), 0);
        image.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(
            image.image->data, width, height, 32, image.image->bytes_per_line, format));
        if (!image.surface) {
            return nullptr;
        }
        SDL_SetSurfaceBlendMode(image.surface.get(), SDL_BLENDMODE_NONE);
    }
    Image& first = *presenter->images_[0];
    presenter->picture_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, first.surface->format->format));
    if (!presenter->picture_) {
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(presenter->picture_.get(), SDL_BLENDMODE_NONE);
    x.gc = XCreateGC(display, x.window, 0, nullptr);
    XSetForeground(display, x.gc, BlackPixel(display, DefaultScreen(display)));
    return presenter;
}

X11_presenter::~X11_presenter() {
    if (!x_) {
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

void X11_presenter::present(bool whole, const std::vector<SDL_Rect>& rects) {
    Image& image = *images_[next_];
    wait_until_free(image);
    Display* display = x_->display;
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
    const std::vector<SDL_Rect> all{{0, 0, width_, height_}};
    const std::vector<SDL_Rect>& parts = whole ? all : rects;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const SDL_Rect& r = parts[i];
        copy(*picture_, *image.surface, r);
        image.last_put = NextRequest(display);
        // Only the last put of the frame asks to be told when it is done: the server handles a
        // client's requests in order.
        XShmPutImage(display, x_->window, x_->gc, image.image, r.x, r.y, r.x, r.y,
                     static_cast<unsigned>(r.w), static_cast<unsigned>(r.h),
                     i + 1 == parts.size() ? True : False);
    }
    if (!parts.empty()) {
        image.busy = true;
        XFlush(display);
    }
    next_ = (next_ + 1) % images_.size();
}

} // namespace app

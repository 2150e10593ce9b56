// Whole games played by the test autopilot through the real screen loop, presented in a real X11
// window, whose pixels are read back from the X server at many moments and compared with the
// game's own surface, scaled whole to the window's size when UPDRAFT_TEST_WINDOW_SIZE (WxH) gives
// the window another: whatever the frames left out of what they presented would show there as
// pixels the window still holds from an earlier frame, and a part scaled otherwise than the whole
// frame would show as pixels that differ. Then the same with a window over part of the game's,
// and with the server refusing the presenter's shared memory midway.

#include "autopilot.h"
#include "gfx/sdl_handles.h"
#include "harness.h"
#include "lockstep.h"
#include "machine/sdl_platform.h"
#include "machine/x11/presenter.h"
#include "obstacles/assets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// Last: Xlib's macros (None, Bool, Status) would rename parts of the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

namespace {

int x_errors = 0;
int count_x_error(Display*, XErrorEvent*) {
    ++x_errors;
    return 0;
}

// Where a colour lies in the window's pixels, and how many bits of it the window keeps.
struct Channel {
    unsigned long mask = 0;
    int shift = 0;
    int bits = 0;
};

Channel channel_of(unsigned long mask) {
    Channel channel;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++channel.shift;
    }
    channel.mask = mask;
    while (mask >> channel.bits) {
        ++channel.bits;
    }
    return channel;
}

// "(x, y)", built in parts: GCC 12 at -O3 takes one such expression for an overlapping copy.
std::string place_of(int x, int y) {
    std::string place = "(";
    place.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(")");
    return place;
}

// The first pixel where the X window and the surface differ, left of `width`.
std::optional<std::string> first_difference(Display* display, Window window, SDL_Surface* surface,
                                            int width) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return "the window is not shown";
    }
    if (attributes.width != surface->w || attributes.height != surface->h) {
        return "the window is " + std::to_string(attributes.width) + " x " +
               std::to_string(attributes.height);
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(surface->h), AllPlanes, ZPixmap);
    if (!image) {
        return "cannot read the window's pixels";
    }
    std::optional<std::string> found;
    // 32-bit pixels with the surface's masks: rows compared whole, as a 4K window has millions.
    const bool same_format = image->bits_per_pixel == 32 && surface->format->BytesPerPixel == 4 &&
                             image->red_mask == surface->format->Rmask &&
                             image->green_mask == surface->format->Gmask &&
                             image->blue_mask == surface->format->Bmask;
    const Channel red = channel_of(image->red_mask);
    const Channel green = channel_of(image->green_mask);
    const Channel blue = channel_of(image->blue_mask);
    for (int y = 0; y < surface->h && !found; ++y) {
        if (same_format) {
            const auto* got =
                reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            const auto* want = reinterpret_cast<const std::uint32_t*>(
                static_cast<const char*>(surface->pixels) + y * surface->pitch);
            const std::uint32_t colours = image->red_mask | image->green_mask | image->blue_mask;
            for (int x = 0; x < width && !found; ++x) {
                if ((got[x] & colours) != (want[x] & colours)) {
                    found = place_of(x, y);
                }
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const SDL_Color want = harness::colour_at(surface, x, y);
            // Each colour to as many bits as the window keeps of it, as SDL shortens them.
            const auto same = [&](const Channel& c, int wanted) {
                return static_cast<int>((pixel >> c.shift) & c.mask) == wanted >> (8 - c.bits);
            };
            if (!same(red, want.r) || !same(green, want.g) || !same(blue, want.b)) {
                found = place_of(x, y);
                break;
            }
        }
    }
    XDestroyImage(image);
    return found;
}

// The session's window, shown, with a platform of its own presenting to it.
class Real_window : public testing::Test {
protected:
    void SetUp() override {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window.get(), &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11) << "run with SDL_VIDEODRIVER=x11";
        display = info.info.x11.display;
        x_window = info.info.x11.window;
        XSetErrorHandler(count_x_error);
        x_errors = 0;
        real = std::make_unique<machine::Sdl_platform>(window);
        // Until the window is shown, its pixels cannot be read.
        for (int i = 0; i < 100; ++i) {
            real->done_with_game();
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, x_window, &attributes) &&
                attributes.map_state == IsViewable) {
                break;
            }
            SDL_Delay(20);
        }
        int w = 1000;
        int h = 600;
        if (const char* size = std::getenv("UPDRAFT_TEST_WINDOW_SIZE")) {
            ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2) << size;
        }
        // Wholly on the screen, which is made as large, so that its pixels can be read.
        if (w != 1000 || h != 600) {
            SDL_SetWindowPosition(window.get(), 0, 0);
        }
        SDL_SetWindowSize(window.get(), w, h);
        // Until the server and SDL both have the new size.
        for (int i = 0; i < 100; ++i) {
            real->done_with_game();
            XWindowAttributes attributes;
            XGetWindowAttributes(display, x_window, &attributes);
            if (attributes.width == w && attributes.height == h && window.surface()->w == w) {
                break;
            }
            SDL_Delay(20);
        }
        window_w = w;
        window_h = h;
    }

    // The whole window compared with what it is to show for the frame drawn on `drawn`.
    std::optional<std::string> wrong_in(SDL_Surface* drawn) {
        if (window_w == drawn->w && window_h == drawn->h) {
            return first_difference(display, x_window, drawn, drawn->w);
        }
        const gfx::Surface_ptr expected = harness::scaled_whole(drawn, window_w, window_h);
        return first_difference(display, x_window, expected.get(), window_w);
    }

    // Plays whole games of every wave; `check(frame, damage, drawn)` after each present, with
    // the frame as drawn when `keep(frame, damage)` asks for it, and `before(frame)` before it.
    template <typename Keep, typename Check, typename Before>
    void play(Keep keep, Check check, Before before) {
        obstacles::Random random(20240611);
        autopilot::Autoplay autoplay(10);
        std::set<autopilot::Kind> kinds;
        autopilot::play_every_wave(autoplay, kinds);
        int frames = 0;
        int unlike_whole = 0;
        harness::Lockstep lockstep;
        // Frames are drawn only where they changed whenever the platform says its picture still
        // holds the last one; each must come out as it would drawn whole.
        autoplay.platform.holds = [&](const gfx::Damage& damage) {
            return real->surface_holds(damage);
        };
        autoplay.platform.on_present = [&](const gfx::Damage& damage) {
            ++frames;
            if (const auto differs = lockstep.check(real->surface(), damage);
                differs && unlike_whole++ < 5) {
                ADD_FAILURE() << "frame " << frames << " differs from it drawn whole at "
                              << *differs;
            }
            before(frames);
            // Once presented, the surface is the next frame's to draw on.
            const bool kept = keep(frames, damage);
            const gfx::Surface_ptr drawn(kept ? SDL_DuplicateSurface(real->surface()) : nullptr);
            ASSERT_TRUE(drawn || !kept) << SDL_GetError();
            real->present(damage);
            // The next frame is drawn where the platform now presents from.
            autoplay.platform.screen = real->surface();
            // The window system's events, an expose among them.
            real->done_with_game();
            if (kept) {
                // The game presents on a connection to the X server of its own.
                real->wait_until_shown();
                check(frames, damage, drawn.get());
            }
        };
        autoplay.run(real->surface(), harness::assets(), random);
        EXPECT_EQ(unlike_whole, 0);
        EXPECT_EQ(kinds.size(), obstacles::kinds.size()) << "not every kind of wave was played";
        EXPECT_EQ(x_errors, 0);
    }

    harness::In_scratch_dir inside;
    machine::Sdl_window& window = harness::session().window;
    Display* display = nullptr;
    Window x_window = 0;
    int window_w = 0;
    int window_h = 0;
    std::unique_ptr<machine::Sdl_platform> real;
};

TEST_F(Real_window, shows_exactly_the_game_surface_through_whole_games_of_every_wave) {
    int compared = 0;
    int failures = 0;
    // Every frame presented whole, and a few others in between: fewer in a larger window, whose
    // every comparison reads millions of pixels. A part left out stays wrong until drawn over.
    const int every =
        7 * static_cast<int>((static_cast<long>(window_w) * window_h + 1'199'999) / 1'200'000);
    const auto keep = [every](int frame, const gfx::Damage& damage) {
        return frame % every == 0 || damage.whole();
    };
    const auto check = [&](int frame, const gfx::Damage&, SDL_Surface* drawn) {
        ++compared;
        const std::optional<std::string> differs = wrong_in(drawn);
        if (differs && failures++ < 5) {
            ADD_FAILURE() << "frame " << frame << ": the window differs from the game at "
                          << *differs;
        }
    };
    play(keep, check, [](int) {});
    EXPECT_EQ(failures, 0);
    EXPECT_GE(compared, 700 / every);
    std::printf("%d compared with the X window\n", compared);
}

// A window over the right of the game's, there from the start and then shown and hidden again
// and again: walls and beams come in from under it. Where the game's window shows, every frame
// is right.
TEST_F(Real_window, every_frame_is_right_beside_another_window_that_comes_and_goes) {
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, x_window, DefaultRootWindow(display), 0, 0, &root_x, &root_y,
                          &child);
    constexpr int shown = 700;
    const Window cover =
        XCreateSimpleWindow(display, DefaultRootWindow(display), root_x + shown, root_y, 300, 600,
                            0, 0, WhitePixel(display, DefaultScreen(display)));
    XSetWindowAttributes no_manager;
    no_manager.override_redirect = True;
    XChangeWindowAttributes(display, cover, CWOverrideRedirect, &no_manager);
    XMapRaised(display, cover);
    XSync(display, False);
    // Hidden for a while now and then, and back mid-game.
    const auto toggle = [&](int frame) {
        if (frame % 150 == 0) {
            if (frame % 300 == 0) {
                XMapRaised(display, cover);
            } else {
                XUnmapWindow(display, cover);
            }
            XSync(display, False);
        }
    };

    int compared = 0;
    int wrong = 0;
    play([](int frame, const gfx::Damage&) { return frame % 5 == 0; },
         [&](int frame, const gfx::Damage&, SDL_Surface* drawn) {
             ++compared;
             const std::optional<std::string> differs =
                 first_difference(display, x_window, drawn, shown);
             if (differs && wrong++ < 5) {
                 ADD_FAILURE() << "frame " << frame << ": the window differs from the game at "
                               << *differs;
             }
         },
         toggle);
    XDestroyWindow(display, cover);
    XSync(display, False);
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(compared, 100);
    std::printf("%d compared with the X window, %d of them wrong\n", compared, wrong);
}

// Unless the server does not see the memory SDL would share with it.
TEST_F(Real_window, presents_through_sdl_only_when_asked) {
    const char* asked = std::getenv("UPDRAFT_PRESENT");
    const bool foreign = std::getenv("UPDRAFT_TEST_FOREIGN_SEGMENTS") != nullptr;
    EXPECT_EQ(window.presenter() == nullptr, asked && std::string_view(asked) == "sdl" && !foreign);
}

// Detaches the shared memory segments of every client of the server but SDL's own connection,
// the presenter's among them: the server refuses what the presenter sends from then on.
void detach_other_clients_memory(Display* sdl, Window sdl_window) {
    xcb_connection_t* c = xcb_connect(DisplayString(sdl), nullptr);
    const XID mask = xcb_get_setup(c)->resource_id_mask;
    xcb_disconnect(c);
    const XID own = sdl_window & ~mask;
    const XID step = mask + 1;
    Display* display = XOpenDisplay(DisplayString(sdl));
    ASSERT_NE(display, nullptr);
    const auto counting = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (XID base = step; base < 64 * step; base += step) {
        for (XID id = 1; id < 16 && base != own; ++id) {
            XShmSegmentInfo segment{};
            segment.shmseg = base | id;
            XShmDetach(display, &segment);
        }
    }
    XSync(display, False);
    XSetErrorHandler(counting);
    XCloseDisplay(display);
}

// The presenter ends while no new frame comes, as while the window is left: the window shows the
// last frame drawn, which the server refused, rather than a surface nobody has drawn on.
TEST_F(Real_window, shows_the_last_frame_once_the_presenter_ends_while_no_frame_comes) {
    const machine::X11_presenter* presenter = window.presenter();
    ASSERT_NE(presenter, nullptr) << "no presenter to end";
    const gfx::Damage whole;
    const auto draw = [&](Uint8 shade) {
        SDL_Surface* surface = real->surface();
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, shade, 40, 200));
        const SDL_Rect band{100, 50, 600, 300};
        SDL_FillRect(surface, &band, SDL_MapRGB(surface->format, 250, shade, 0));
    };
    draw(60);
    real->present(whole);
    real->wait_until_shown();
    detach_other_clients_memory(display, x_window);
    draw(180);
    const gfx::Surface_ptr last(SDL_DuplicateSurface(real->surface()));
    ASSERT_TRUE(last) << SDL_GetError();
    real->present(whole);
    const gfx::Damage unchanged = gfx::Damage::none();
    for (int i = 0; i < 300 && window.presenter() == presenter; ++i) {
        SDL_Delay(10);
        real->done_with_game();
        real->present(unchanged);
    }
    ASSERT_NE(window.presenter(), presenter) << "the presenter did not end";
    real->wait_until_shown();
    const std::optional<std::string> differs =
        first_difference(display, x_window, last.get(), last->w);
    EXPECT_FALSE(differs) << "the window differs from the last frame at " << *differs;
}

// Last, as the presenter then ends for the rest of the run: once the server refuses its memory,
// the game goes on presenting through SDL, or on a server that SDL's presenting would show
// another program's memory, through a presenter without shared memory, every frame right again
// a few frames later.
TEST_F(Real_window, the_game_goes_on_once_the_server_refuses_the_presenter) {
    const machine::X11_presenter* presenter = window.presenter();
    ASSERT_NE(presenter, nullptr) << "no presenter to end";
    constexpr int refused_at = 300;
    // The server's refusal reaches the presenter a few frames later, more on a busy machine:
    // what it sent meanwhile is lost, and SDL's first frame after it is sent whole.
    int ended_at = -1;
    int compared = 0;
    int wrong = 0;
    play([&](int frame,
             const gfx::Damage&) { return ended_at >= 0 && frame > ended_at && frame % 5 == 0; },
         [&](int frame, const gfx::Damage&, SDL_Surface* drawn) {
             ++compared;
             const std::optional<std::string> differs = wrong_in(drawn);
             if (differs && wrong++ < 5) {
                 ADD_FAILURE() << "frame " << frame << ": the window differs from the game at "
                               << *differs;
             }
         },
         [&](int frame) {
             if (frame == refused_at) {
                 detach_other_clients_memory(display, x_window);
             }
             if (ended_at < 0 && window.presenter() != presenter) {
                 ended_at = frame;
             }
         });
    EXPECT_NE(window.presenter(), presenter) << "the presenter did not end";
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(compared, 100);
}

} // namespace

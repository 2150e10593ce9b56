// Whole games played by the test autopilot through the real screen loop, presented in a real X11
// window, whose pixels are read back from the X server at many moments and compared with the
// game's own surface: whatever the frames left out of what they presented would show there as
// pixels the window still holds from an earlier frame.

#include "app/sdl_platform.h"
#include "autopilot.h"
#include "gfx/sdl_handles.h"
#include "harness.h"
#include "obstacles/assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

// Last: Xlib's macros (None, Bool, Status) would rename parts of the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int x_errors = 0;
int count_x_error(Display*, XErrorEvent*) {
    ++x_errors;
    return 0;
}

// The first pixel where the X window and the surface differ.
std::optional<std::string> first_difference(Display* display, Window window, SDL_Surface* surface) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return "the window is not shown";
    }
    XImage* image = XGetImage(display, window, 0, 0, surface->w, surface->h, AllPlanes, ZPixmap);
    if (!image) {
        return "cannot read the window's pixels";
    }
    std::optional<std::string> found;
    for (int y = 0; y < surface->h && !found; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const SDL_Color want = harness::colour_at(surface, x, y);
            const auto channel = [&](unsigned long mask) {
                int shift = 0;
                while (mask && !(mask & 1)) {
                    mask >>= 1;
                    ++shift;
                }
                return static_cast<int>((pixel >> shift) & mask);
            };
            if (channel(image->red_mask) != want.r || channel(image->green_mask) != want.g ||
                channel(image->blue_mask) != want.b) {
                found = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                break;
            }
        }
    }
    XDestroyImage(image);
    return found;
}

TEST(Real_window, shows_exactly_the_game_surface_through_whole_games_of_every_wave) {
    harness::In_scratch_dir inside;
    app::Sdl_window& window = harness::session().window;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.get(), &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11) << "run with SDL_VIDEODRIVER=x11";
    Display* display = info.info.x11.display;
    const Window x_window = info.info.x11.window;
    XSetErrorHandler(count_x_error);

    // Until the window is shown, its pixels cannot be read.
    app::Sdl_platform real(window);
    for (int i = 0; i < 100; ++i) {
        real.done_with_game();
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, x_window, &attributes) &&
            attributes.map_state == IsViewable) {
            break;
        }
        SDL_Delay(20);
    }

    obstacles::Random random(20240611);
    autopilot::Autoplay play(10);
    std::set<autopilot::Kind> kinds;
    autopilot::play_every_wave(play, kinds);
    int frames = 0;
    int compared = 0;
    int failures = 0;
    play.platform.on_present = [&](const gfx::Damage& damage) {
        // Every frame presented whole, and a few others in between. The frame is kept as drawn:
        // once presented, the surface is the next frame's to draw on.
        const bool compare = ++frames % 7 == 0 || damage.whole();
        const gfx::Surface_ptr drawn(compare ? SDL_DuplicateSurface(real.surface()) : nullptr);
        real.present(damage);
        // The window system's events, an expose among them.
        real.done_with_game();
        if (!compare) {
            return;
        }
        // The game presents on a connection to the X server of its own.
        real.wait_until_shown();
        ASSERT_TRUE(drawn) << SDL_GetError();
        ++compared;
        const std::optional<std::string> differs = first_difference(display, x_window, drawn.get());
        if (differs && failures++ < 5) {
            ADD_FAILURE() << "frame " << frames << ": the window differs from the game at "
                          << *differs;
        }
    };
    play.run(real.surface(), harness::assets(), random);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(x_errors, 0);
    EXPECT_EQ(kinds.size(), obstacles::kinds.size()) << "not every kind of wave was played";
    EXPECT_GE(compared, 100);
    std::printf("%d frames, %d compared with the X window\n", frames, compared);
}

} // namespace

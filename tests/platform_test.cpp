/*
 * Drives the platform through SDL's real event queue and the window that the session shares. Tests
 * push events, done_with_game drains them, and the outcome is read from its result, from
 * window_left and from the surfaces. Queue and window outlive a test, so each test first drains
 * what is waiting, and the one that resizes the window puts its size back.
 */
#include "harness.h"
#include "machine/sdl_platform.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

TEST(Sdl_platform, TheDrainTakesEveryPendingEventAndReportsAQuitAmongThem) {
    machine::Sdl_platform platform(harness::session().window);
    // Repeats while a quit is reported, so that one left in the queue is not taken for the test's
    // own.
    while (platform.done_with_game()) {
    }
    push(SDL_USEREVENT);
    push(SDL_QUIT);
    push(SDL_USEREVENT);
    push(SDL_USEREVENT);
    EXPECT_TRUE(platform.done_with_game());
    // Without a buffer, SDL_PeepEvents only counts the waiting events and removes none.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "events left after the quit";
    // A quit is reported once, by the call that drained it, and does not stick.
    EXPECT_FALSE(platform.done_with_game());
    push(SDL_USEREVENT);
    EXPECT_FALSE(platform.done_with_game());
}

void push_window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(harness::session().window.get());
    event.window.event = what;
    SDL_PushEvent(&event);
}

// Each step's window events are drained, then the window is left or not.
TEST(Sdl_platform, TheWindowIsLeftWhileItHasLostTheFocusOrIsMinimisedOrHidden) {
    struct Step {
        std::vector<Uint8> events;
        bool left;
    };
    // The steps build on each other, as one platform runs through them all. Focus and visibility
    // are separate: after MINIMIZED, gaining the focus is not enough until RESTORED comes, and
    // after HIDDEN with FOCUS_LOST, SHOWN is not enough until the focus is back.
    const std::vector<Step> steps{
        {{}, false},
        {{SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_MOVED}, false},
        {{SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {{SDL_WINDOWEVENT_EXPOSED}, true},
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {{SDL_WINDOWEVENT_MINIMIZED}, true},
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, true},
        {{SDL_WINDOWEVENT_RESTORED}, false},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {{SDL_WINDOWEVENT_SHOWN}, true},
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, false},
    };
    machine::Sdl_platform platform(harness::session().window);
    while (platform.done_with_game()) {
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const Uint8 event : steps[i].events) {
            push_window(event);
        }
        EXPECT_FALSE(platform.done_with_game());
        EXPECT_EQ(platform.window_left(), steps[i].left) << "step " << i;
    }
}

// While the window is left no frame is drawn, so the last one must outlive the window's surface,
// which SDL makes anew at the window's new size.
TEST(Sdl_platform, AWindowResizedWhileLeftStillShowsTheLastFrame) {
    machine::Sdl_window& window = harness::session().window;
    machine::Sdl_platform platform(window);
    while (platform.done_with_game()) {
    }
    SDL_Surface* frame = platform.surface();
    ASSERT_EQ(frame, window.surface()) << "at its own size the picture is the window's surface";
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 200, 40, 30));
    platform.present(gfx::Damage::none());
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(platform.done_with_game());
    for (const auto& [w, h] : {std::pair{1500, 900}, std::pair{1000, 600}, std::pair{700, 420}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        SDL_SetWindowSize(window.get(), w, h);
        EXPECT_FALSE(platform.done_with_game());
        // No damage means nothing was drawn anew, so the colour found below can only come from the
        // frame kept from before.
        platform.present(gfx::Damage::none());
        // Fetched again after each resize, since a resize makes the pointer from before invalid.
        SDL_Surface* shown = window.surface();
        ASSERT_EQ(shown->w, w);
        EXPECT_TRUE(harness::same_rgb(harness::colour_at(shown, w / 2, h / 2), {200, 40, 30, 255}));
    }
    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_SetWindowSize(window.get(), 1000, 600);
    EXPECT_FALSE(platform.done_with_game());
    // Back at its own size and no longer left, the platform again draws straight on the window's
    // surface.
    EXPECT_EQ(platform.surface(), window.surface());
}

} // namespace

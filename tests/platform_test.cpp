/*
 * Feeds made-up events into SDL's queue and checks how the platform object reads them. Each call
 * of done_with_game drains the whole queue, reports whether a quit was in it and brings the state
 * behind window_left up to date, so it has to run before window_left is asked.
 */
#include "app/sdl_platform.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

TEST(Sdl_platform, TheDrainTakesEveryPendingEventAndReportsAQuitAmongThem) {
    app::Sdl_platform platform(harness::session().window);
    // Clears quits left in the queue, which all tests in the process share.
    while (platform.done_with_game()) {
    }
    push(SDL_USEREVENT);
    // The quit stands in the middle, so a drain that stopped at it would leave two events behind.
    push(SDL_QUIT);
    push(SDL_USEREVENT);
    push(SDL_USEREVENT);
    EXPECT_TRUE(platform.done_with_game());
    // With no buffer and a count of 0, peeking returns how many events are waiting and removes
    // none.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "events left after the quit";
    EXPECT_FALSE(platform.done_with_game());
    push(SDL_USEREVENT);
    EXPECT_FALSE(platform.done_with_game());
}

void push_window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The event carries the id of the session's window, the one the platform was made with.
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
    // The steps build on each other, since one platform runs through them all. Focus and
    // visibility are separate: gaining the focus does not undo a minimise, and being shown again
    // does not bring back a lost focus. Within one step the later event wins, so a loss followed
    // by a gain leaves the window in use.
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
    app::Sdl_platform platform(harness::session().window);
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

} // namespace

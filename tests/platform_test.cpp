#include "app/sdl_platform.h"
#include "harness.h"

#include <gtest/gtest.h>

namespace {

void push(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

TEST(Sdl_platform, TheDrainTakesEveryPendingEventAndReportsAQuitAmongThem) {
    app::Sdl_platform platform(harness::session().window);
    while (platform.done_with_game()) {
    }
    push(SDL_USEREVENT);
    push(SDL_QUIT);
    push(SDL_USEREVENT);
    push(SDL_USEREVENT);
    EXPECT_TRUE(platform.done_with_game());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "events left after the quit";
    EXPECT_FALSE(platform.done_with_game());
    push(SDL_USEREVENT);
    EXPECT_FALSE(platform.done_with_game());
}

} // namespace

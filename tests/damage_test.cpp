#include "autopilot.h"
#include "gfx/damage.h"
#include "gfx/sdl_handles.h"
#include "harness.h"
#include "machine/sdl_platform.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using harness::text_of;

using obstacles::Constants;

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Two frames noted on one damage list, each a list of (place, image, version), on a 100 × 100
// window.
struct Drawing {
    SDL_Rect place;
    int image;
    std::uint64_t version = 0;
};

gfx::Damage after_two_frames(const std::vector<Drawing>& first,
                             const std::vector<Drawing>& second) {
    static const int images[8] = {};
    gfx::Damage damage;
    for (const auto* frame : {&first, &second}) {
        damage.begin(nullptr);
        for (const Drawing& d : *frame) {
            damage.note(d.place, &images[d.image], d.version);
        }
        damage.finish(100, 100);
    }
    return damage;
}

TEST(Damage, names_the_old_and_new_places_of_what_changed_and_nothing_else) {
    const SDL_Rect window{0, 0, 100, 100};
    const SDL_Rect a{10, 10, 5, 5};
    const SDL_Rect b{50, 50, 5, 5};
    struct Case {
        const char* name;
        std::vector<Drawing> first;
        std::vector<Drawing> second;
        std::vector<SDL_Rect> rects; // in any order; none with `whole`
        bool whole = false;
    };
    const Case cases[] = {
        {"nothing changed", {{window, 0}, {a, 1}}, {{window, 0}, {a, 1}}, {}},
        {"moved by one pixel: both places, merged",
         {{a, 1}},
         {{{11, 10, 5, 5}, 1}},
         {{10, 10, 6, 5}}},
        {"moved far: both places apart", {{a, 1}}, {{b, 1}}, {a, b}},
        {"another image at the same place", {{a, 1}}, {{a, 2}}, {a}},
        {"a new version of the same image", {{a, 1, 1}}, {{a, 1, 2}}, {a}},
        {"one drawing more", {{a, 1}}, {{a, 1}, {b, 2}}, {b}},
        {"one drawing fewer", {{a, 1}, {b, 2}}, {{a, 1}}, {b}},
        {"partly outside the window: clipped",
         {{{-3, 98, 5, 5}, 1}},
         {{{-3, 97, 5, 5}, 1}},
         {{0, 97, 2, 3}}},
        {"wholly outside the window: nothing", {{{200, 0, 5, 5}, 1}}, {{{190, 0, 5, 5}, 1}}, {}},
        {"the background changed: all of it", {{window, 0, 1}}, {{window, 0, 2}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gfx::Damage damage = after_two_frames(c.first, c.second);
        EXPECT_EQ(damage.whole(), c.whole);
        if (c.whole) {
            continue;
        }
        ASSERT_EQ(damage.rects().size(), c.rects.size());
        for (const SDL_Rect& want : c.rects) {
            bool found = false;
            for (const SDL_Rect& got : damage.rects()) {
                found |= same_rect(got, want);
            }
            EXPECT_TRUE(found) << "missing " << text_of(want);
        }
    }
}

TEST(Damage, a_first_frame_and_too_many_rectangles_are_the_whole_window) {
    gfx::Damage damage;
    damage.begin(nullptr);
    damage.finish(100, 100);
    EXPECT_TRUE(damage.whole()) << "first frame";
    damage.begin(nullptr);
    damage.finish(100, 100);
    EXPECT_FALSE(damage.whole());

    // Apart from each other, moving each frame: twice the limit of rectangles.
    std::vector<Drawing> first;
    std::vector<Drawing> second;
    for (int i = 0; i < static_cast<int>(gfx::Damage::max_rects); ++i) {
        first.push_back({{(i % 10) * 10, (i / 10) * 10, 2, 2}, 1});
        second.push_back({{(i % 10) * 10 + 5, (i / 10) * 10 + 5, 2, 2}, 1});
    }
    EXPECT_TRUE(after_two_frames(first, second).whole()) << "too many rectangles";
    EXPECT_TRUE(after_two_frames({{{0, 0, 60, 100}, 1}}, {{{0, 0, 60, 100}, 2}}).whole())
        << "more than half the window";
}

// The first pixel that differs between two frames outside every presented rectangle.
std::optional<std::string> missed_pixel(const std::vector<std::uint8_t>& before,
                                        const std::vector<std::uint8_t>& after, int width,
                                        int height, const std::vector<SDL_Rect>& rects) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::size_t at = y * row;
        if (std::memcmp(before.data() + at, after.data() + at, row) == 0) {
            continue;
        }
        // Along the row, a stretch no rectangle covers must not have changed; a covered one is
        // skipped to the farthest right edge of those covering its start.
        int x = 0;
        while (x < width) {
            int covered_to = x;
            int next_cover = width;
            for (const SDL_Rect& r : rects) {
                if (y < r.y || y >= r.y + r.h) {
                    continue;
                }
                if (r.x <= x && x < r.x + r.w) {
                    covered_to = std::max(covered_to, r.x + r.w);
                } else if (r.x > x) {
                    next_cover = std::min(next_cover, r.x);
                }
            }
            if (covered_to > x) {
                x = covered_to;
                continue;
            }
            for (; x < next_cover; ++x) {
                if (std::memcmp(before.data() + at + x * 4, after.data() + at + x * 4, 4) != 0) {
                    return std::string("(") + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    return std::nullopt;
}

// The check itself, on a frame of 8 × 3 with one pixel changed: found exactly where no rectangle
// covers it, with rectangles that touch, overlap or lie on another row.
TEST(Damage, a_changed_pixel_is_missed_only_outside_every_rectangle) {
    struct Case {
        const char* what;
        int x, y;
        std::vector<SDL_Rect> rects;
        std::optional<std::string> missed;
    };
    const std::vector<Case> cases = {
        {"no rectangle", 5, 1, {}, "(5, 1)"},
        {"inside one", 5, 1, {{4, 0, 2, 3}}, std::nullopt},
        {"just right of one", 6, 1, {{4, 0, 2, 3}}, "(6, 1)"},
        {"just left of one", 3, 1, {{4, 0, 2, 3}}, "(3, 1)"},
        {"below one", 5, 2, {{4, 0, 2, 2}}, "(5, 2)"},
        {"in the second of two side by side", 6, 1, {{2, 1, 3, 1}, {5, 1, 2, 1}}, std::nullopt},
        {"in one inside a wider one", 1, 1, {{0, 0, 8, 3}, {2, 1, 1, 1}}, std::nullopt},
        {"past two that overlap", 7, 0, {{0, 0, 5, 3}, {3, 0, 4, 3}}, "(7, 0)"},
        {"between two", 4, 0, {{0, 0, 4, 3}, {5, 0, 3, 3}}, "(4, 0)"},
        {"on the last column, covered", 7, 2, {{7, 2, 1, 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> before(8 * 3 * 4, 0);
        std::vector<std::uint8_t> after = before;
        after[static_cast<std::size_t>((c.y * 8 + c.x) * 4 + 2)] = 1;
        EXPECT_EQ(missed_pixel(before, after, 8, 3, c.rects), c.missed);
        EXPECT_EQ(missed_pixel(before, before, 8, 3, c.rects), std::nullopt) << "nothing changed";
    }
}

// Checks every present of a platform: each frame's pixels differ from the previous frame's only
// inside the presented rectangles, and a screen's first frame presents the whole window.
class Present_checker {
public:
    explicit Present_checker(harness::Scripted_platform& platform) {
        platform.on_present = [this, &platform](const gfx::Damage& damage) {
            check(platform.surface(), damage);
        };
    }

    int frames = 0;
    int whole_frames = 0;
    int empty_frames = 0;
    int failures = 0;

private:
    void check(SDL_Surface* screen, const gfx::Damage& damage) {
        ++frames;
        std::vector<std::uint8_t> now = harness::snapshot(screen);
        if (&damage != screen_) {
            screen_ = &damage;
            if (!damage.whole()) {
                fail("a screen's first frame is not presented whole");
            }
        }
        if (damage.whole()) {
            ++whole_frames;
        } else {
            empty_frames += damage.rects().empty();
            const std::optional<std::string> missed =
                missed_pixel(previous_, now, screen->w, screen->h, damage.rects());
            if (missed) {
                fail("pixel " + *missed + " changed outside the presented rectangles");
            }
        }
        previous_ = std::move(now);
    }
    void fail(const std::string& what) {
        // One report per fault is enough to see it; the count tells how often.
        if (failures++ < 5) {
            ADD_FAILURE() << "frame " << frames << ": " << what;
        }
    }

    const gfx::Damage* screen_ = nullptr;
    std::vector<std::uint8_t> previous_;
};

// Whole games through the real screen loop, over every kind of wave, each kind also when it
// follows the previous one and with the character dying in it.
TEST(Damage, every_changed_pixel_of_whole_games_lies_in_a_presented_rectangle) {
    harness::In_scratch_dir inside;
    obstacles::Random random(20240611);
    autopilot::Autoplay play(10);
    std::set<autopilot::Kind> kinds;
    autopilot::play_every_wave(play, kinds);
    Present_checker checker(play.platform);
    play.run(harness::screen(), harness::assets(), random);
    EXPECT_EQ(checker.failures, 0);
    EXPECT_EQ(kinds.size(), obstacles::kinds.size()) << "not every kind of wave was played";
    ASSERT_EQ(play.games.size(), 2u);
    // Title, play and game over, twice, and the third title screen.
    EXPECT_GE(checker.whole_frames, 7);
    EXPECT_LT(checker.whole_frames, checker.frames / 10) << "too many frames presented whole";
    std::printf("%d frames, %d presented whole, %d with nothing to present\n", checker.frames,
                checker.whole_frames, checker.empty_frames);
}

TEST(Damage, still_screens_present_their_first_frame_whole_and_nothing_after_it) {
    harness::In_scratch_dir cwd;
    harness::Scripted_platform platform;
    Present_checker checker(platform);
    play::Frame_clock clock(platform);
    const obstacles::Counter counter;
    screens::Main_menu menu(platform, harness::assets());
    screens::GameOver game_over(platform, harness::assets(), counter);
    for (int frame = 0; frame < 4; ++frame) {
        menu.update(harness::screen(), clock, Constants{});
    }
    for (int frame = 0; frame < 4; ++frame) {
        game_over.update(harness::screen(), clock, Constants{});
    }
    EXPECT_EQ(checker.failures, 0);
    EXPECT_EQ(checker.whole_frames, 2);
    EXPECT_EQ(checker.empty_frames, 6);
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) {
        return false;
    }
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// With SDL's dummy driver, whose window surface SDL makes anew when the window's size changes.
TEST(Sdl_platform, a_window_of_another_size_shows_the_picture_scaled_whole_with_black_bars) {
    machine::Sdl_window& window = harness::session().window;
    machine::Sdl_platform platform(window);
    struct Case {
        int w;
        int h;
    };
    for (const Case c : {Case{700, 400}, Case{1200, 700}, Case{1920, 1080}, Case{1000, 600}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SDL_SetWindowSize(window.get(), c.w, c.h);
        platform.done_with_game();
        SDL_Surface* picture = platform.surface();
        ASSERT_EQ(picture->w, 1000);
        ASSERT_EQ(picture->h, 600);
        EXPECT_EQ(picture == window.surface(), c.w == 1000 && c.h == 600);
        screens::Main_menu menu(platform, harness::assets());
        menu.display(picture, Constants{});
        // A second frame that changes nothing presents nothing, so only the first one can
        // have brought the picture into the new window surface.
        menu.display(platform.surface(), Constants{});
        SDL_Surface* shown = window.surface();
        ASSERT_EQ(shown->w, c.w);
        EXPECT_TRUE(same_pixels(shown, harness::scaled_whole(picture, c.w, c.h).get()));
    }
}

// Whole games at 1920 × 1080, every frame presented in its parts: after many of them, the window
// holds the frame scaled whole. A part left out stays wrong until drawn over.
TEST(Sdl_platform, frames_presented_in_parts_to_a_scaled_window_equal_them_scaled_whole) {
    // The game-over screen keeps its best score in the working directory.
    const harness::In_scratch_dir inside;
    machine::Sdl_window& window = harness::session().window;
    SDL_SetWindowSize(window.get(), 1920, 1080);
    machine::Sdl_platform platform(window);
    platform.done_with_game();
    obstacles::Random random(20240611);
    autopilot::Autoplay autoplay(10);
    std::set<autopilot::Kind> kinds;
    autopilot::play_every_wave(autoplay, kinds);
    int frames = 0;
    int wrong = 0;
    int in_parts = 0;
    autoplay.platform.on_present = [&](const gfx::Damage& damage) {
        ++frames;
        const gfx::Surface_ptr drawn(frames % 25 == 0 ? SDL_DuplicateSurface(platform.surface())
                                                      : nullptr);
        platform.present(damage);
        in_parts += !damage.whole();
        if (drawn &&
            !same_pixels(window.surface(), harness::scaled_whole(drawn.get(), 1920, 1080).get()) &&
            wrong++ < 3) {
            ADD_FAILURE() << "frame " << frames << " differs from the frame scaled whole";
        }
        autoplay.platform.screen = platform.surface();
    };
    autoplay.run(platform.surface(), harness::assets(), random);
    SDL_SetWindowSize(window.get(), 1000, 600);
    platform.done_with_game();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(kinds.size(), obstacles::kinds.size());
    EXPECT_GT(in_parts, frames / 2);
}

} // namespace

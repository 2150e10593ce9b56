#include "autopilot.h"
#include "gfx/background.h"
#include "gfx/damage.h"
#include "gfx/sdl_handles.h"
#include "gfx/sprite.h"
#include "harness.h"
#include "lockstep.h"
#include "machine/sdl_platform.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"
#include "store/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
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

SDL_Surface* window_100() {
    static const gfx::Surface_ptr window(
        SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888));
    return window.get();
}

// The drawings show nothing: only their places and names count here.
gfx::Damage after_two_frames(const std::vector<Drawing>& first,
                             const std::vector<Drawing>& second) {
    static const int images[8] = {};
    gfx::Damage damage;
    for (const auto* frame : {&first, &second}) {
        damage.begin(window_100(), true);
        for (const Drawing& d : *frame) {
            damage.draw(nullptr, d.place, &images[d.image], d.version);
        }
        damage.finish();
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

TEST(Damage, a_first_frame_a_picture_not_kept_and_too_many_rectangles_are_the_whole_window) {
    gfx::Damage damage;
    damage.begin(window_100(), true);
    damage.finish();
    EXPECT_TRUE(damage.whole()) << "first frame";
    damage.begin(window_100(), true);
    damage.finish();
    EXPECT_FALSE(damage.whole());
    damage.begin(window_100(), false);
    damage.finish();
    EXPECT_TRUE(damage.whole()) << "the picture no longer holds the frame before";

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

// Small pictures of random frames: each a background and a few drawings of images of every kind
// the game draws (opaque, keyed, keyed and run-length encoded, faint, and blended by the alpha of
// each pixel, as text is), placed anywhere, partly outside too, each frame moving, swapping,
// adding or dropping a few of the last frame's; now and then the picture is lost or a new
// surface comes. Drawn where they changed, every frame must equal it drawn whole.
TEST(Damage, random_frames_drawn_where_they_changed_equal_them_drawn_whole) {
    const auto image = [](int w, int h, Uint32 format, Uint8 alpha) {
        gfx::Surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const SDL_Rect dot{x, y, 1, 1};
                const bool hole = (x + y) % 5 == 0;
                SDL_FillRect(s.get(), &dot,
                             hole ? SDL_MapRGBA(s->format, 0, 0, 0, 0)
                                  : SDL_MapRGBA(s->format, static_cast<Uint8>(40 + 20 * x),
                                                static_cast<Uint8>(200 - 9 * y), 120,
                                                static_cast<Uint8>(alpha + 7 * x)));
            }
        }
        return s;
    };
    const Uint32 rgb = SDL_PIXELFORMAT_RGB888;
    gfx::Sprite opaque(image(7, 5, rgb, 0));
    gfx::Sprite keyed(image(9, 6, rgb, 0));
    keyed.set_colour_key();
    gfx::Sprite encoded(image(11, 4, rgb, 0));
    encoded.set_colour_key();
    encoded.enable_rle();
    const gfx::Sprite faint = keyed.faint(90);
    const gfx::Surface_ptr blended = image(6, 8, SDL_PIXELFORMAT_ARGB8888, 60);
    SDL_SetSurfaceBlendMode(blended.get(), SDL_BLENDMODE_BLEND);
    SDL_Surface* images[] = {opaque.surface(), keyed.surface(), encoded.surface(), faint.surface(),
                             blended.get()};
    gfx::Sprite edge(image(8, 8, rgb, 0));
    gfx::Sprite main(image(8, 8, rgb, 0));
    SDL_FillRect(main.surface(), nullptr, SDL_MapRGB(main.surface()->format, 230, 230, 250));
    gfx::Background background(edge, main);
    const gfx::Tiling tiling{48, 32, 8, 8};

    for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_RGB888}, Uint32{SDL_PIXELFORMAT_RGB565}}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + SDL_GetPixelFormatName(format));
            std::mt19937 random(seed);
            const auto below = [&](int n) {
                return static_cast<int>(random() % static_cast<unsigned>(n));
            };
            const gfx::Surface_ptr pictures[2] = {
                gfx::Surface_ptr(SDL_CreateRGBSurfaceWithFormat(0, 48, 32, 32, format)),
                gfx::Surface_ptr(SDL_CreateRGBSurfaceWithFormat(0, 48, 32, 32, format))};
            SDL_Surface* picture = pictures[0].get();
            struct Placed {
                int image;
                int x;
                int y;
            };
            std::vector<Placed> placed;
            gfx::Damage damage;
            harness::Lockstep lockstep;
            int in_parts = 0;
            for (int frame = 0; frame < 150; ++frame) {
                bool kept = frame > 0;
                if (below(20) == 0) {
                    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 0, 255));
                    kept = false;
                } else if (below(20) == 0) {
                    picture = pictures[picture == pictures[0].get() ? 1 : 0].get();
                    kept = false;
                }
                for (int change = below(4); change > 0; --change) {
                    const int what = below(4);
                    if (what == 0 || placed.empty()) {
                        placed.push_back({below(5), below(60) - 8, below(44) - 8});
                    } else {
                        Placed& one = placed[static_cast<std::size_t>(
                            below(static_cast<int>(placed.size())))];
                        if (what == 1) {
                            one.x += below(7) - 3;
                            one.y += below(5) - 2;
                        } else if (what == 2) {
                            one.image = below(5);
                        } else {
                            placed.erase(placed.begin() + (&one - placed.data()));
                        }
                    }
                }
                const gfx::Canvas canvas = damage.begin(picture, kept);
                background.draw(canvas, tiling);
                for (const Placed& p : placed) {
                    gfx::draw(canvas, images[p.image], p.x, p.y);
                }
                damage.finish();
                in_parts += !damage.whole();
                const std::optional<std::string> differs = lockstep.check(picture, damage);
                ASSERT_FALSE(differs) << "frame " << frame << " differs at " << *differs;
            }
            EXPECT_GT(in_parts, 75);
        }
    }
}

// The first pixel that differs between two frames outside every presented rectangle.
std::optional<std::string> missed_pixel(const std::vector<std::uint8_t>& before,
                                        const std::vector<std::uint8_t>& after, int width,
                                        int height, const std::vector<SDL_Rect>& rects,
                                        int bytes = 4) {
    const std::size_t row = static_cast<std::size_t>(width) * bytes;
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
                if (std::memcmp(before.data() + at + x * bytes, after.data() + at + x * bytes,
                                bytes) != 0) {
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

// Checks every present of a platform: the frame, drawn in its parts, is the frame drawn whole;
// its pixels differ from the previous frame's only inside the presented rectangles; and a
// screen's first frame presents the whole window. Unless `quiet`, each fault fails the test.
class Present_checker {
public:
    explicit Present_checker(harness::Scripted_platform& platform, bool quiet = false)
        : quiet_(quiet) {
        platform.on_present = [this, &platform](const gfx::Damage& damage) {
            check(platform.surface(), damage);
        };
    }

    int frames = 0;
    int whole_frames = 0;
    int empty_frames = 0;
    int failures = 0;
    // Frames that differ from the frame drawn whole.
    int unlike_whole = 0;

    void check(SDL_Surface* screen, const gfx::Damage& damage) {
        ++frames;
        if (const std::optional<std::string> differs = lockstep_.check(screen, damage)) {
            ++unlike_whole;
            fail("drawn in its parts, it differs from the frame drawn whole at " + *differs +
                 (damage.whole() ? ", drawn whole" : ", drawn in " + rects_of(damage)));
        }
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
                previous_.size() != now.size()
                    ? std::optional<std::string>("(the whole picture, of another size)")
                    : missed_pixel(previous_, now, screen->w, screen->h, damage.rects(),
                                   screen->format->BytesPerPixel);
            if (missed) {
                fail("pixel " + *missed + " changed outside the presented rectangles");
            }
        }
        previous_ = std::move(now);
    }

private:
    static std::string rects_of(const gfx::Damage& damage) {
        std::string text;
        for (const SDL_Rect& rect : damage.rects()) {
            text.append(text.empty() ? "" : " ").append(text_of(rect));
        }
        return text.empty() ? "no parts" : text;
    }
    void fail(const std::string& what) {
        // One report per fault is enough to see it; the count tells how often.
        if (failures++ < 5 && !quiet_) {
            ADD_FAILURE() << "frame " << frames << ": " << what;
        }
    }

    bool quiet_;
    harness::Lockstep lockstep_;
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

// Whole games, each frame drawn only where it changed, checked against the same frame drawn whole,
// in what changes what a frame draws or what the picture still holds: both pixel sizes, sprites
// run-length encoded or not, short and long steps, the sound mark coming and going, pauses by a
// key and by the window left, the picture lost or a new surface given, the ghost and a replay,
// and G showing and hiding the ghost, its mark replacing the sound's and the other way round,
// and what is said when there is no best run to show.
struct Lockstep_case {
    const char* name;
    int step_ms;
    bool sixteen_bit = false;
    bool plain_sprites = false;
    // Every so many drains of events, none when 0: M pressed, a pause key pressed and pressed
    // again, the window left and come back to, the picture scribbled on and lost, the next frame
    // given a surface it has never drawn on.
    int sound_every = 0;
    int pause_every = 0;
    int left_every = 0;
    int lost_every = 0;
    int new_surface_every = 0;
    // The second game plays along with the first as the ghost, and the best run is replayed.
    bool ghost_and_replay = false;
    std::uint64_t seed = 20240611;
    // Every so many drains, none when 0: G pressed.
    int ghost_every = 0;
};

void PrintTo(const Lockstep_case& c, std::ostream* out) {
    *out << c.name;
}

class Lockstep : public testing::TestWithParam<Lockstep_case> {};

const obstacles::Assets& assets_for(const Lockstep_case& c) {
    if (c.sixteen_bit) {
        static const SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
        static const obstacles::Assets fast =
            obstacles::load_assets(*format, obstacles::Drawing::fast);
        static const obstacles::Assets plain =
            obstacles::load_assets(*format, obstacles::Drawing::plain);
        return c.plain_sprites ? plain : fast;
    }
    return c.plain_sprites ? harness::session().plain_assets : harness::assets();
}

gfx::Surface_ptr picture_like(SDL_Surface* screen, bool sixteen_bit) {
    return gfx::Surface_ptr(SDL_CreateRGBSurfaceWithFormat(
        0, screen->w, screen->h, sixteen_bit ? 16 : screen->format->BitsPerPixel,
        sixteen_bit ? Uint32{SDL_PIXELFORMAT_RGB565} : screen->format->format));
}

TEST_P(Lockstep, frames_drawn_where_they_changed_equal_them_drawn_whole) {
    const Lockstep_case& c = GetParam();
    const obstacles::Assets& assets = assets_for(c);
    harness::In_scratch_dir inside;
    // Two pictures to draw on, taken in turns when a new surface is asked for.
    const gfx::Surface_ptr pictures[2] = {picture_like(harness::screen(), c.sixteen_bit),
                                          picture_like(harness::screen(), c.sixteen_bit)};
    int picture = 0;
    obstacles::Random random(c.seed);
    autopilot::Autoplay play(c.step_ms);
    std::set<autopilot::Kind> kinds;
    autopilot::play_every_wave(play, kinds);
    play.hooks.ghost = c.ghost_and_replay;
    Present_checker checker(play.platform);
    const auto every = [](int drains, int n, int offset = 0) {
        return n > 0 && drains % n == offset;
    };
    const auto steer = play.platform.on_drain;
    play.platform.on_drain = [&](int drains) {
        steer(drains);
        harness::Scripted_platform& p = play.platform;
        p.presses.sound += every(drains, c.sound_every);
        p.presses.ghost += every(drains, c.ghost_every);
        p.presses.pause += every(drains, c.pause_every) || every(drains, c.pause_every, 5);
        if (every(drains, c.left_every)) {
            p.left = true;
        } else if (every(drains, c.left_every, 4)) {
            p.left = false;
            ++p.presses.go_on;
        }
        if (every(drains, c.lost_every)) {
            SDL_FillRect(p.surface(), nullptr, SDL_MapRGB(p.surface()->format, 0, 255, 0));
            p.lose_picture();
        }
        if (every(drains, c.new_surface_every)) {
            picture = 1 - picture;
            p.screen = pictures[picture].get();
        }
    };
    play.run(pictures[0].get(), assets, random);
    EXPECT_EQ(checker.failures, 0);
    EXPECT_EQ(kinds.size(), obstacles::kinds.size()) << "not every kind of wave was played";
    ASSERT_EQ(play.games.size(), 2u);
    EXPECT_LT(checker.whole_frames, checker.frames / 4) << "too many frames drawn whole";
    std::printf("%d frames, %d drawn whole\n", checker.frames, checker.whole_frames);
    if (c.ghost_and_replay) {
        std::string why;
        const std::optional<store::Run> run = store::read_run("best_run.txt", why);
        ASSERT_TRUE(run) << why;
        harness::Scripted_platform again;
        again.screen = pictures[0].get();
        Present_checker replay_checker(again);
        EXPECT_EQ(app::replay_run(again, assets, *run, false).end, app::Replayed::finished);
        EXPECT_EQ(replay_checker.failures, 0);
        EXPECT_GT(replay_checker.frames, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Lockstep,
    testing::Values(Lockstep_case{"encoded_32_bit", 10}, Lockstep_case{"encoded_16_bit", 10, true},
                    Lockstep_case{"plain_32_bit", 7, false, true},
                    Lockstep_case{"plain_16_bit", 13, true, true},
                    Lockstep_case{"short_steps", 4, false, false, 0, 0, 0, 0, 0, false, 11},
                    Lockstep_case{"long_steps", 25, false, false, 0, 0, 0, 0, 0, false, 8},
                    Lockstep_case{"sound_mark_and_pauses", 10, false, false, 97, 331, 401},
                    Lockstep_case{"sound_mark_and_pauses_16_bit", 9, true, false, 89, 257, 367},
                    Lockstep_case{"picture_lost_and_new_surfaces", 10, false, false, 0, 0, 0, 173,
                                  211},
                    Lockstep_case{"ghost_and_replay", 10, false, false, 0, 0, 0, 0, 0, true},
                    Lockstep_case{"ghost_and_sound_marks_and_what_is_said", 10, false, false, 97, 0,
                                  0, 0, 0, false, 20240611, 71}),
    [](const testing::TestParamInfo<Lockstep_case>& info) { return info.param.name; });

// The check above must see the faults it is there for: a drawing the damage list does not know
// of, and a picture trusted to hold the last frame when it does not.
TEST(Damage, the_lockstep_check_finds_a_drawing_behind_the_lists_back_and_a_lost_picture) {
    enum class Plant { none, drawing, lost };
    for (const Plant plant : {Plant::none, Plant::drawing, Plant::lost}) {
        SCOPED_TRACE(static_cast<int>(plant));
        harness::In_scratch_dir inside;
        obstacles::Random random(20240611);
        autopilot::Autoplay play(10);
        play.give_up_after = [](int) { return 1; };
        play.stop = [](const std::vector<autopilot::Game_record>&) { return true; };
        Present_checker checker(play.platform, true);
        const auto steer = play.platform.on_drain;
        play.platform.on_drain = [&](int drains) {
            steer(drains);
            SDL_Surface* screen = play.platform.surface();
            if (drains == 200 && plant == Plant::drawing) {
                gfx::draw(screen, harness::assets().rocket.sprite.surface(), 500, 100);
            } else if (drains == 200 && plant == Plant::lost) {
                SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 255, 0));
            }
        };
        play.run(harness::screen(), harness::assets(), random);
        ASSERT_GT(checker.frames, 200);
        if (plant == Plant::none) {
            EXPECT_EQ(checker.failures, 0);
        } else {
            // Until the next frame drawn whole.
            EXPECT_GT(checker.unlike_whole, 0);
        }
    }
}

// The title, where R finds no run to show and says so, G and M put their marks up in turn, the
// keys are named for a pad and for touch by turns under the best score, and all of it goes
// again: every frame drawn where it changed equals it drawn whole.
TEST(Lockstep_still_screens, marks_and_what_is_said_come_and_go) {
    harness::In_scratch_dir cwd;
    harness::write_file("best_score.txt", "57");
    harness::Scripted_platform platform;
    Present_checker checker(platform);
    obstacles::Random random(1);
    platform.on_drain = [&](int drain) {
        const play::Controls::Kind kinds[] = {play::Controls::keyboard, play::Controls::pad,
                                              play::Controls::touch};
        platform.controls_in_use.kind = kinds[drain / 40 % 3];
        platform.presses.replay = drain == 3 || drain == 200;
        platform.presses.ghost = drain % 50 == 10;
        platform.presses.sound = drain % 70 == 20;
        platform.quit = drain == 500;
    };
    app::run_screens(platform, harness::assets(), random);
    EXPECT_EQ(checker.failures, 0);
    EXPECT_EQ(checker.frames, 500);
    EXPECT_EQ(checker.whole_frames, 1);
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

// Whole games on SDL's own platform, drawn only where they changed while the window is resized
// again and again (to its own size, where the picture is the window's surface, and to others,
// where it is a picture scaled into it) and the window system tells of focus and exposure: every
// frame drawn equals it drawn whole, and the window shows it scaled whole.
TEST(Sdl_platform, frames_drawn_where_they_changed_stay_right_through_resizes_and_window_events) {
    const harness::In_scratch_dir inside;
    machine::Sdl_window& window = harness::session().window;
    machine::Sdl_platform platform(window);
    platform.done_with_game();
    obstacles::Random random(20240611);
    autopilot::Autoplay autoplay(10);
    std::set<autopilot::Kind> kinds;
    autopilot::play_every_wave(autoplay, kinds);
    Present_checker checker(autoplay.platform);
    int frames = 0;
    int wrong = 0;
    int in_parts = 0;
    autoplay.platform.holds = [&](const gfx::Damage& damage) {
        return platform.surface_holds(damage);
    };
    autoplay.platform.on_present = [&](const gfx::Damage& damage) {
        ++frames;
        checker.check(platform.surface(), damage);
        platform.present(damage);
        in_parts += !damage.whole();
        if (frames % 20 == 0) {
            SDL_Surface* shown = window.surface();
            const bool right =
                shown->w == 1000 && shown->h == 600
                    ? same_pixels(shown, platform.surface())
                    : same_pixels(
                          shown,
                          harness::scaled_whole(platform.surface(), shown->w, shown->h).get());
            if (!right && wrong++ < 3) {
                ADD_FAILURE() << "frame " << frames << " in a window of " << shown->w << " x "
                              << shown->h << " differs from the frame scaled whole";
            }
        }
    };
    struct Size {
        int w;
        int h;
    };
    const Size sizes[] = {{1920, 1080}, {700, 400}, {1000, 600}, {1280, 720}};
    const auto steer = autoplay.platform.on_drain;
    autoplay.platform.on_drain = [&](int drains) {
        steer(drains);
        if (drains % 150 == 0) {
            const Size size = sizes[static_cast<std::size_t>(drains / 150) % std::size(sizes)];
            SDL_SetWindowSize(window.get(), size.w, size.h);
        }
        if (drains % 97 == 0) {
            for (const Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                                     SDL_WINDOWEVENT_EXPOSED}) {
                SDL_Event event{};
                event.type = SDL_WINDOWEVENT;
                event.window.windowID = SDL_GetWindowID(window.get());
                event.window.event = what;
                SDL_PushEvent(&event);
            }
        }
        platform.done_with_game();
        autoplay.platform.screen = platform.surface();
    };
    autoplay.run(platform.surface(), harness::assets(), random);
    SDL_SetWindowSize(window.get(), 1000, 600);
    platform.done_with_game();
    EXPECT_EQ(checker.failures, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(kinds.size(), obstacles::kinds.size());
    EXPECT_GT(in_parts, frames / 2);
}

} // namespace

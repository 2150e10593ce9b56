#include "app/sdl_platform.h"
#include "autopilot.h"
#include "gfx/damage.h"
#include "harness.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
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
    SDL_Rect core{}; // in the image
};

gfx::Damage after_two_frames(const std::vector<Drawing>& first,
                             const std::vector<Drawing>& second) {
    static const int images[8] = {};
    gfx::Damage damage;
    for (const auto* frame : {&first, &second}) {
        damage.begin(nullptr);
        for (const Drawing& d : *frame) {
            damage.note(d.place, &images[d.image], d.version, d.core);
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

bool same_rects(std::vector<SDL_Rect> got, std::vector<SDL_Rect> want) {
    const auto before = [](const SDL_Rect& a, const SDL_Rect& b) {
        return std::tie(a.y, a.x, a.h, a.w) < std::tie(b.y, b.x, b.h, b.w);
    };
    std::sort(got.begin(), got.end(), before);
    std::sort(want.begin(), want.end(), before);
    return std::equal(got.begin(), got.end(), want.begin(), want.end(), same_rect);
}

std::string text_of(const std::vector<SDL_Rect>& rects) {
    std::string out;
    for (const SDL_Rect& r : rects) {
        out += text_of(r) + " ";
    }
    return out;
}

TEST(Damage, moves_the_opaque_core_of_what_only_moved_and_sends_the_rest) {
    const SDL_Rect whole{0, 0, 10, 10};
    const SDL_Rect a{10, 10, 10, 10};
    const SDL_Rect a_right{13, 10, 10, 10};
    struct Case {
        const char* name;
        std::vector<Drawing> first;
        std::vector<Drawing> second;
        std::vector<gfx::Damage::Move> moves;
        std::vector<SDL_Rect> rects;
    };
    const Case cases[] = {
        {"moved right: the core moves, the uncovered strip is sent",
         {{a, 1, 0, whole}},
         {{a_right, 1, 0, whole}},
         {{a, {13, 10}}},
         {{10, 10, 3, 10}}},
        {"a core narrower than the image: the strips on both sides are sent",
         {{a, 1, 0, {2, 0, 6, 10}}},
         {{a_right, 1, 0, {2, 0, 6, 10}}},
         {{{12, 10, 6, 10}, {15, 10}}},
         {{10, 10, 5, 10}, {21, 10, 2, 10}}},
        {"no core: sent as before", {{a, 1}}, {{a_right, 1}}, {}, {{10, 10, 13, 10}}},
        {"a core under half the image: sent, not moved",
         {{a, 1, 0, {0, 0, 4, 10}}},
         {{a_right, 1, 0, {0, 0, 4, 10}}},
         {},
         {{10, 10, 13, 10}}},
        {"partly covered by a later drawing before: moved, and what it carries of that sent",
         {{a, 1, 0, whole}, {{15, 15, 2, 2}, 2}},
         {{a_right, 1, 0, whole}, {{40, 40, 2, 2}, 2}},
         {{a, {13, 10}}},
         {{10, 10, 3, 10}, {18, 15, 2, 2}, {40, 40, 2, 2}}},
        {"across a later drawing in both frames: what the move carries of it and what is drawn "
         "over it are sent once",
         {{a, 1, 0, whole}, {{5, 12, 30, 3}, 2}},
         {{a_right, 1, 0, whole}, {{5, 12, 30, 3}, 2}},
         {{a, {13, 10}}},
         {{10, 10, 3, 10}, {13, 12, 10, 3}}},
        {"mostly covered by a later drawing before: not moved",
         {{a, 1, 0, whole}, {{10, 10, 8, 10}, 2}},
         {{a_right, 1, 0, whole}, {{10, 10, 8, 10}, 2}},
         {},
         {{10, 10, 13, 10}}},
        {"covered by a later drawing now: that part is sent too",
         {{a, 1, 0, whole}, {{40, 40, 2, 2}, 2}},
         {{a_right, 1, 0, whole}, {{15, 15, 2, 2}, 2}},
         {{a, {13, 10}}},
         {{10, 10, 3, 10}, {15, 15, 2, 2}, {40, 40, 2, 2}}},
        {"its old place partly written by an earlier move: moved, and that part sent",
         {{{0, 50, 10, 10}, 1, 0, whole}, {{14, 50, 10, 10}, 2, 0, whole}},
         {{{6, 50, 10, 10}, 1, 0, whole}, {{20, 50, 10, 10}, 2, 0, whole}},
         {{{0, 50, 10, 10}, {6, 50}}, {{14, 50, 10, 10}, {20, 50}}},
         {{0, 50, 6, 10}, {16, 50, 4, 10}, {20, 50, 2, 10}}},
        {"its old place written by an earlier move: not moved",
         {{{0, 50, 10, 10}, 1, 0, whole}, {{10, 50, 10, 10}, 2, 0, whole}},
         {{{10, 50, 10, 10}, 1, 0, whole}, {{20, 50, 10, 10}, 2, 0, whole}},
         {{{0, 50, 10, 10}, {10, 50}}},
         {{0, 50, 10, 10}, {20, 50, 10, 10}}},
        {"leaving the window: only what stays inside moves",
         {{{95, 0, 10, 10}, 1, 0, whole}},
         {{{92, 0, 10, 10}, 1, 0, whole}},
         {{{95, 0, 5, 10}, {92, 0}}},
         {{97, 0, 3, 10}}},
        {"another version: sent, not moved",
         {{a, 1, 1, whole}},
         {{a_right, 1, 2, whole}},
         {},
         {{10, 10, 13, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gfx::Damage damage = after_two_frames(c.first, c.second);
        const gfx::Damage::Move_plan& plan = damage.move_plan();
        ASSERT_FALSE(plan.whole);
        ASSERT_EQ(plan.moves.size(), c.moves.size());
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_TRUE(same_rect(plan.moves[i].from, c.moves[i].from))
                << text_of(plan.moves[i].from);
            EXPECT_EQ(plan.moves[i].to.x, c.moves[i].to.x);
            EXPECT_EQ(plan.moves[i].to.y, c.moves[i].to.y);
        }
        EXPECT_TRUE(same_rects(plan.rects, c.rects)) << text_of(plan.rects);
    }
}

// A window of 32-bit pixels, made by moves and rectangles as a presenter does.
struct Pixels {
    int width;
    int height;
    std::vector<std::uint32_t> at;

    std::uint32_t& operator()(int x, int y) { return at[static_cast<std::size_t>(y) * width + x]; }

    void apply(const gfx::Damage::Move_plan& plan, const Pixels& frame) {
        if (plan.whole) {
            *this = frame;
            return;
        }
        for (const gfx::Damage::Move& m : plan.moves) {
            // Read whole before written: a move may overlap itself.
            std::vector<std::uint32_t> part;
            for (int y = m.from.y; y < m.from.y + m.from.h; ++y) {
                for (int x = m.from.x; x < m.from.x + m.from.w; ++x) {
                    part.push_back((*this)(x, y));
                }
            }
            std::size_t next = 0;
            for (int y = 0; y < m.from.h; ++y) {
                for (int x = 0; x < m.from.w; ++x) {
                    (*this)(m.to.x + x, m.to.y + y) = part[next++];
                }
            }
        }
        for (const SDL_Rect& r : plan.rects) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                for (int x = r.x; x < r.x + r.w; ++x) {
                    (*this)(x, y) = frame.at[static_cast<std::size_t>(y) * width + x];
                }
            }
        }
    }
};

// Random frames of overlapping images, some moving, some changing, some with holes outside their
// core or nothing outside their bands, drawn in order on a small window: the frame before with the
// plan applied is the frame.
TEST(Damage, a_move_plan_turns_the_window_into_the_frame_whatever_overlaps_and_moves) {
    constexpr int size = 64;
    struct Image {
        int w;
        int h;
        SDL_Rect core;
        std::vector<SDL_Rect> bands{}; // none: all of it
    };
    const Image images[] = {{size, size, {0, 0, size, size}},
                            {12, 9, {0, 0, 12, 9}},
                            {10, 20, {2, 0, 6, 20}},
                            {15, 6, {0, 1, 15, 4}},
                            {7, 7, {}},
                            // A T: a wide bar on a stem, nothing beside the stem.
                            {10, 12, {1, 0, 8, 12}, {{0, 0, 10, 2}, {1, 2, 8, 10}}}};
    const auto pixel = [&](int image, std::uint64_t version, int u, int v) -> std::uint32_t {
        const SDL_Rect& core = images[image].core;
        const SDL_Point p{u, v};
        const auto& bands = images[image].bands;
        const bool in_band = std::any_of(bands.begin(), bands.end(), [&](const SDL_Rect& band) {
            return SDL_PointInRect(&p, &band) == SDL_TRUE;
        });
        if (!bands.empty() && !in_band) {
            return 0; // transparent
        }
        if (!SDL_PointInRect(&p, &core) && (u + v) % 3 == 0) {
            return 0; // transparent
        }
        return static_cast<std::uint32_t>((image + 1) << 24 | (version % 256) << 16 | v << 8 | u);
    };
    struct Scene_drawing {
        int image;
        std::uint64_t version;
        SDL_Point at;
    };
    const auto render = [&](const std::vector<Scene_drawing>& scene, gfx::Damage& damage) {
        Pixels frame{size, size, std::vector<std::uint32_t>(size * size)};
        damage.begin(nullptr);
        for (const Scene_drawing& d : scene) {
            const Image& image = images[d.image];
            for (int v = 0; v < image.h; ++v) {
                for (int u = 0; u < image.w; ++u) {
                    const int x = d.at.x + u;
                    const int y = d.at.y + v;
                    const std::uint32_t value = pixel(d.image, d.version, u, v);
                    if (x >= 0 && y >= 0 && x < size && y < size && value != 0) {
                        frame(x, y) = value;
                    }
                }
            }
            damage.note({d.at.x, d.at.y, image.w, image.h}, &images[d.image], d.version, image.core,
                        image.bands.empty() ? nullptr : &image.bands);
        }
        damage.finish(size, size);
        return frame;
    };

    std::mt19937 random(7);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    gfx::Damage damage;
    std::vector<Scene_drawing> scene{{0, 0, {0, 0}}};
    Pixels window = render(scene, damage);
    int moves = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        for (std::size_t i = 1; i < scene.size(); ++i) {
            switch (between(0, 5)) {
            case 0:
            case 1:
                scene[i].at.x += between(-4, 4);
                scene[i].at.y += between(-4, 4);
                break;
            case 2:
                ++scene[i].version;
                break;
            default:
                break;
            }
        }
        if (scene.size() < 7 && between(0, 3) == 0) {
            scene.push_back({between(1, 5), 0, {between(-10, size), between(-10, size)}});
        } else if (scene.size() > 1 && between(0, 5) == 0) {
            scene.erase(scene.begin() + between(1, static_cast<int>(scene.size()) - 1));
        }
        const Pixels now = render(scene, damage);
        moves += static_cast<int>(damage.move_plan().moves.size());
        window.apply(damage.move_plan(), now);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                ASSERT_EQ(window(x, y), now.at[static_cast<std::size_t>(y) * size + x])
                    << "frame " << frame << " at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(moves, 1000) << "too few moves to tell";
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
        for (int x = 0; x < width; ++x) {
            if (std::memcmp(before.data() + at + x * 4, after.data() + at + x * 4, 4) == 0) {
                continue;
            }
            const SDL_Point p{x, y};
            bool inside = false;
            for (const SDL_Rect& r : rects) {
                inside |= SDL_PointInRect(&p, &r) == SDL_TRUE;
            }
            if (!inside) {
                return std::string("(") + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return std::nullopt;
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
    int frames_with_moves = 0;
    int failures = 0;

private:
    void check(SDL_Surface* screen, const gfx::Damage& damage) {
        ++frames;
        std::vector<std::uint8_t> now = harness::snapshot(screen);
        Pixels frame{screen->w, screen->h, std::vector<std::uint32_t>(now.size() / 4)};
        std::memcpy(frame.at.data(), now.data(), now.size());
        if (&damage != screen_) {
            screen_ = &damage;
            if (!damage.whole() || !damage.move_plan().whole) {
                fail("a screen's first frame is not presented whole");
            }
        }
        // The window as a presenter that moves parts leaves it.
        window_.apply(damage.move_plan(), frame);
        frames_with_moves += !damage.move_plan().moves.empty();
        if (window_.at != frame.at) {
            const auto at = std::mismatch(window_.at.begin(), window_.at.end(), frame.at.begin());
            const long i = at.first - window_.at.begin();
            fail("moves and rectangles leave pixel (" + std::to_string(i % screen->w) + ", " +
                 std::to_string(i / screen->w) + ") as it was");
            window_ = frame;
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
    Pixels window_{0, 0, {}};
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
    EXPECT_GT(checker.frames_with_moves, checker.frames / 10) << "too few frames with moves";
    std::printf("%d frames, %d presented whole, %d with nothing to present, %d with moves\n",
                checker.frames, checker.whole_frames, checker.empty_frames,
                checker.frames_with_moves);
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

// With SDL's dummy driver, whose window surface SDL makes anew when the window's size changes.
TEST(Sdl_platform, a_window_of_another_size_gets_the_game_picture_at_its_top_left_whole) {
    app::Sdl_window& window = harness::session().window;
    app::Sdl_platform platform(window);
    struct Case {
        int w;
        int h;
    };
    for (const Case c : {Case{700, 400}, Case{1200, 700}, Case{1000, 600}}) {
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
        for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{5, 170}, SDL_Point{100, 320},
                                  SDL_Point{std::min(c.w, 1000) - 1, std::min(c.h, 600) - 1}}) {
            EXPECT_TRUE(harness::same_rgb(harness::colour_at(shown, p.x, p.y),
                                          harness::colour_at(picture, p.x, p.y)))
                << "at (" << p.x << ", " << p.y << ")";
        }
        if (c.w > 1000) {
            const SDL_Color outside = harness::colour_at(shown, 1100, 650);
            EXPECT_TRUE(harness::same_rgb(outside, SDL_Color{0, 0, 0, 255}));
        }
    }
}

} // namespace

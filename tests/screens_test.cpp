#include "gfx/background.h"
#include "gfx/text.h"
#include "harness.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using harness::write_file;
using obstacles::Constants;

// Collects what the game writes to std::cerr while it lives.
class Captured_cerr {
public:
    // Installing the new buffer returns the one it replaces, which is kept for the destructor.
    // This relies on text_ being declared before old_, because members are initialized in
    // declaration order and text_ must exist when its buffer is handed over.
    Captured_cerr() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    // The body runs before the members are destroyed, so std::cerr is pointed away from text_
    // while that buffer still exists.
    ~Captured_cerr() { std::cerr.rdbuf(old_); }
    // A copy would put the old buffer back a second time, possibly while the first object is still
    // capturing.
    Captured_cerr(const Captured_cerr&) = delete;
    Captured_cerr& operator=(const Captured_cerr&) = delete;
    // Counts line breaks, so a message counts as a line only once it is ended by one.
    long lines() const {
        const std::string s = text_.str();
        return std::count(s.begin(), s.end(), '\n');
    }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

// Keeps "no file" (nothing) apart from "empty file" (an empty string), which the score cases
// depend on. The regular-file check is there because opening a directory for reading can succeed
// on some systems.
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!fs::is_regular_file(path) || !in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tells whether a file was touched even if its text is the same: replacing it by another file
// normally changes the inode, and writing it in place changes the modification time, compared down
// to the nanosecond.
struct File_identity {
    ino_t inode;
    struct timespec mtime;
    bool operator==(const File_identity& other) const {
        return inode == other.inode && mtime.tv_sec == other.mtime.tv_sec &&
               mtime.tv_nsec == other.mtime.tv_nsec;
    }
};

// A path that cannot be examined gives nothing, and two such results compare equal, so "still no
// file" also passes as unchanged.
std::optional<File_identity> identity(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) {
        return std::nullopt;
    }
    return File_identity{st.st_ino, st.st_mtim};
}

// The picture a still screen must show: the background, then its lines at their places.
struct Line {
    std::string text;
    double x;
    double y;
};
std::vector<std::uint8_t> expected_picture(const std::vector<Line>& lines,
                                           const std::vector<Line>& small_lines = {}) {
    SDL_Surface* screen = harness::screen();
    const auto& assets = harness::assets();
    gfx::draw_background(screen, obstacles::tiling(Constants{}), assets.edge_pavement,
                         assets.main_pavement);
    for (const Line& line : lines) {
        gfx::draw_text(screen, assets.font, line.text, line.x, line.y);
    }
    for (const Line& line : small_lines) {
        gfx::draw_text(screen, assets.small_font, line.text, line.x, line.y);
    }
    return harness::snapshot(screen);
}

// "new best!" beside the best line, its middle on the line's.
Line new_best_mark(int best) {
    const auto& assets = harness::assets();
    return {"new best!",
            125.0 + gfx::text_width(assets.font, "Best score: " + std::to_string(best)) + 24,
            360.0 + (gfx::line_height(assets.font) - gfx::line_height(assets.small_font)) / 2};
}

// What became of the best the game-over screen shows: `yes` kept by another game or earlier,
// `new_best` this game's, saved.
enum class Best_kept { yes, new_best, no, without_its_run };
std::vector<std::uint8_t> game_over_picture(int score, int best, Best_kept kept = Best_kept::yes) {
    std::vector<Line> small;
    if (kept == Best_kept::new_best || kept == Best_kept::without_its_run) {
        small.push_back(new_best_mark(best));
    }
    if (kept == Best_kept::no) {
        small.push_back({"best not saved", 125.0, 448.0});
    } else if (kept == Best_kept::without_its_run) {
        small.push_back({"best run not saved", 125.0, 448.0});
    }
    return expected_picture({{"Game Over", 125.0, 120.0},
                             {"Score: " + std::to_string(score), 125.0, 200.0},
                             {"Best score: " + std::to_string(best), 125.0, 360.0},
                             {"Z to restart ", 125.0, 480.0}},
                            small);
}

TEST(Title_screen, shows_the_two_line_prompt_at_the_left_edge) {
    const auto expected = expected_picture(
        {{"Touch space to", 1000 / 255.0, 150.0}, {"continue", 1000 / 255.0, 300.0}},
        {{"SPACE: play, G: ghost, M: sound, F11: fullscreen", 12, 450}});
    harness::Scripted_platform platform;
    play::Frame_clock clock(platform);
    screens::Main_menu menu(platform, harness::assets());
    menu.update(harness::screen(), clock, Constants{});
    EXPECT_EQ(platform.present_times.size(), 1u);
    EXPECT_TRUE(harness::snapshot(harness::screen()) == expected);
}

// A line's box: where it is drawn, as wide as its text and as high as its font's lines.
SDL_Rect box_of(const gfx::Font& font, const std::string& text, double x, double y) {
    return {static_cast<int>(x), static_cast<int>(y), gfx::text_width(font, text) + 1,
            gfx::line_height(font)};
}

// Under its prompt, the title shows the best score, if any, and the keys of what the player plays
// with, R's only with a run to show, each where it is said to be; with the longest thing the
// screen loop says low on the screen and the widest mark up, no two of them touch, and each
// keeps clear of the picture's edges.
TEST(Title_screen, shows_the_best_score_and_the_keys_clear_of_its_prompt_and_the_marks) {
    const struct {
        const char* name;
        play::Controls controls;
        screens::Title_news news;
        const char* keys;
    } cases[] = {
        {"no best yet", {}, {}, "SPACE: play, G: ghost, M: sound, F11: fullscreen"},
        {"a best without a run to show",
         {},
         {57, false},
         "SPACE: play, G: ghost, M: sound, F11: fullscreen"},
        {"the keyboard",
         {},
         {57, true},
         "SPACE: play, R: best run, G: ghost, M: sound, F11: fullscreen"},
        {"a pad",
         {play::Controls::pad, false},
         {1234567, true},
         "A: play, Back: best run, G: ghost, M: sound, F11: fullscreen"},
        {"the web page",
         {play::Controls::keyboard, true},
         {57, true},
         "SPACE: play, R: best run, G: ghost, M: sound, the Fullscreen button"},
        {"a pad on the web page",
         {play::Controls::pad, true},
         {57, true},
         "A: play, Back: best run, G: ghost, M: sound, the Fullscreen button"},
        {"touch",
         {play::Controls::touch, true},
         {57, true},
         "Tap SPACE to play, Best run to watch it, Ghost for the ghost"},
    };
    const auto& assets = harness::assets();
    const std::string said = "your best run was kept by an earlier version";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Line> small = {{c.keys, 12, 450}, {said, 12, 556}};
        if (c.news.best > 0) {
            small.push_back({"Best score: " + std::to_string(c.news.best), 12, 404});
        }
        const std::vector<Line> prompt = {{"Touch space to", 1000 / 255.0, 150.0},
                                          {"continue", 1000 / 255.0, 300.0}};
        const auto expected = expected_picture(prompt, small);
        harness::Scripted_platform platform;
        platform.controls_in_use = c.controls;
        platform.say(said);
        play::Frame_clock clock(platform);
        screens::Main_menu menu(platform, assets, false, c.news);
        menu.update(harness::screen(), clock, Constants{});
        EXPECT_TRUE(harness::snapshot(harness::screen()) == expected);

        // The mark, found by what it changes.
        const auto without_mark = harness::snapshot(harness::screen());
        platform.show_mark(play::Mark::ghost_off);
        menu.update(harness::screen(), clock, Constants{});
        SDL_Rect mark{1000, 600, 0, 0};
        int right = 0;
        int bottom = 0;
        const auto with_mark = harness::snapshot(harness::screen());
        const int bytes = harness::screen()->format->BytesPerPixel;
        for (std::size_t i = 0; i < with_mark.size(); ++i) {
            if (with_mark[i] != without_mark[i]) {
                const int pixel = static_cast<int>(i) / bytes;
                mark.x = std::min(mark.x, pixel % 1000);
                mark.y = std::min(mark.y, pixel / 1000);
                right = std::max(right, pixel % 1000 + 1);
                bottom = std::max(bottom, pixel / 1000 + 1);
            }
        }
        mark.w = right - mark.x;
        mark.h = bottom - mark.y;
        ASSERT_GT(mark.w, 0) << "no mark drawn";

        std::vector<std::pair<std::string, SDL_Rect>> boxes = {{"the mark", mark}};
        for (const Line& line : prompt) {
            boxes.push_back({line.text, box_of(assets.font, line.text, line.x, line.y)});
        }
        for (const Line& line : small) {
            boxes.push_back({line.text, box_of(assets.small_font, line.text, line.x, line.y)});
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const SDL_Rect& a = boxes[i].second;
            EXPECT_TRUE(a.x >= 3 && a.y >= 12 && a.x + a.w <= 1000 - 12 && a.y + a.h <= 600 - 12)
                << boxes[i].first << " reaches the picture's edge";
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(SDL_HasIntersection(&a, &boxes[j].second))
                    << boxes[i].first << " touches " << boxes[j].first;
            }
        }
    }
}

struct Key_case {
    const char* name;
    play::Held_keys held;
    bool leaves_title;
    bool leaves_game_over;
};

// Keys act only by being held when the screen samples them, after its frame is drawn.
TEST(Still_screens, only_their_own_key_ends_them_and_only_after_a_frame_is_shown) {
    const Key_case cases[] = {
        {"no key", {false, false}, false, false},
        {"SPACE", {true, false}, true, false},
        {"Z", {false, true}, false, true},
        {"SPACE and Z", {true, true}, true, true},
    };
    harness::In_scratch_dir cwd;
    const obstacles::Counter counter;
    for (const Key_case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Scripted_platform platform;
        platform.held = c.held;
        play::Frame_clock clock(platform);
        screens::Main_menu menu(platform, harness::assets());
        screens::GameOver game_over(platform, harness::assets(), counter);
        // A screen that should end must do so in the first frame, which breaks the loop; one that
        // should stay is watched for five frames, so a key that acts late is noticed too.
        for (int frame = 1; frame <= 5; ++frame) {
            menu.update(harness::screen(), clock, Constants{});
            EXPECT_EQ(menu.change_window, c.leaves_title) << "title frame " << frame;
            if (menu.change_window) {
                break;
            }
        }
        // Both screens present through the same platform, so the title's frames are remembered
        // here and subtracted from the total further down.
        const std::size_t title_frames = platform.present_times.size();
        EXPECT_EQ(title_frames, c.leaves_title ? 1u : 5u);
        for (int frame = 1; frame <= 5; ++frame) {
            game_over.update(harness::screen(), clock, Constants{});
            EXPECT_EQ(game_over.change_window, c.leaves_game_over) << "game-over frame " << frame;
            if (game_over.change_window) {
                break;
            }
        }
        EXPECT_EQ(platform.present_times.size() - title_frames, c.leaves_game_over ? 1u : 5u);
    }
}

TEST(Game_over_screen, z_held_from_the_start_still_records_the_new_best) {
    harness::In_scratch_dir cwd;
    write_file("best_score.txt", "3");
    harness::Scripted_platform platform;
    platform.held.z = true;
    play::Frame_clock clock(platform);
    obstacles::Counter counter;
    counter.value = 8;
    const auto expected = game_over_picture(8, 8, Best_kept::new_best);
    screens::GameOver game_over(platform, harness::assets(), counter);
    game_over.update(harness::screen(), clock, Constants{});
    EXPECT_TRUE(game_over.change_window);
    EXPECT_EQ(read_file("best_score.txt"), "8");
    EXPECT_TRUE(harness::snapshot(harness::screen()) == expected);
}

struct Best_case {
    const char* name;
    std::optional<std::string> stored; // nothing: no file at all
    int score;
    int read;                         // the best the screen starts with
    std::optional<std::string> after; // nothing: still no file
    bool untouched;                   // the old file is neither rewritten nor replaced
    long error_lines;
};

// What the game-over screen shows and leaves in best_score.txt, from its first frame on, for
// what the file held when the game ended.
TEST(Game_over_screen, shows_and_records_the_best_score_for_what_the_file_held) {
    const Best_case cases[] = {
        {"line break after the number", "12\n", 13, 12, "13", false, 0},
        {"leading zeros", "007", 8, 7, "8", false, 0},
        {"white space and a plus sign", " \t+41 \n", 42, 41, "42", false, 0},
        {"negative, beaten by 0", "-4", 0, -4, "0", false, 0},
        {"equal score", "13", 13, 13, "13", true, 0},
        {"lower score", "99", 13, 99, "99", true, 0},
        {"no file, score 0", std::nullopt, 0, 0, std::nullopt, false, 0},
        {"no file, score 3", std::nullopt, 3, 0, "3", false, 0},
        {"empty file, score 0", "", 0, 0, "", true, 1},
        {"empty file", "", 5, 0, "5", false, 1},
        {"not a number", "abc", 5, 0, "5", false, 1},
        {"number and junk", "12abc", 5, 0, "5", false, 1},
        {"out of range", "99999999999999999999", 5, 0, "5", false, 1},
    };
    for (const Best_case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::In_scratch_dir cwd;
        if (c.stored) {
            write_file("best_score.txt", *c.stored);
            // An old time, so that a rewrite within the same clock tick still shows.
            fs::last_write_time("best_score.txt",
                                fs::last_write_time("best_score.txt") - std::chrono::hours(1));
        }
        const auto before = identity("best_score.txt");
        const int shown = std::max(c.score, c.read);
        const bool saved = c.after && !c.untouched && c.score > c.read;
        const auto expected =
            game_over_picture(c.score, shown, saved ? Best_kept::new_best : Best_kept::yes);

        Captured_cerr err;
        harness::Scripted_platform platform;
        play::Frame_clock clock(platform);
        obstacles::Counter counter;
        counter.value = c.score;
        screens::GameOver game_over(platform, harness::assets(), counter);
        EXPECT_EQ(game_over.best_score.value, c.read);
        game_over.update(harness::screen(), clock, Constants{});
        EXPECT_TRUE(harness::snapshot(harness::screen()) == expected) << "first frame";
        EXPECT_EQ(read_file("best_score.txt"), c.after);
        if (c.untouched) {
            EXPECT_EQ(identity("best_score.txt"), before);
        }
        // Later frames show the same and never write again.
        const auto after_first = identity("best_score.txt");
        for (int frame = 2; frame <= 4; ++frame) {
            game_over.update(harness::screen(), clock, Constants{});
        }
        EXPECT_TRUE(harness::snapshot(harness::screen()) == expected) << "fourth frame";
        EXPECT_EQ(identity("best_score.txt"), after_first);
        EXPECT_EQ(err.lines(), c.error_lines) << err.text();
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names.size(), c.after ? 1u : 0u) << "a stray file was left behind";
    }
}

// Neither readable nor replaceable: the new best is still shown, with a line saying it was not
// saved, and stderr says so twice, once for the read and once for the failed save.
TEST(Game_over_screen, directory_in_place_of_the_file_still_shows_the_new_best) {
    harness::In_scratch_dir cwd;
    fs::create_directory("best_score.txt");
    write_file("best_score.txt/keep", "x");
    const auto expected = game_over_picture(5, 5, Best_kept::no);
    Captured_cerr err;
    harness::Scripted_platform platform;
    play::Frame_clock clock(platform);
    obstacles::Counter counter;
    counter.value = 5;
    screens::GameOver game_over(platform, harness::assets(), counter);
    EXPECT_EQ(game_over.best_score.value, 0);
    game_over.update(harness::screen(), clock, Constants{});
    EXPECT_TRUE(harness::snapshot(harness::screen()) == expected);
    EXPECT_TRUE(fs::is_directory("best_score.txt"));
    EXPECT_EQ(read_file("best_score.txt/keep"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    EXPECT_EQ(err.lines(), 2) << err.text();
    EXPECT_NE(err.text().find("best_score.txt"), std::string::npos) << err.text();
}

// A new best whose run cannot be kept beside it keeps the score, and says the run was not saved,
// as stderr does.
TEST(Game_over_screen, a_best_whose_run_cannot_be_saved_says_so) {
    harness::In_scratch_dir cwd;
    write_file("best_score.txt", "3");
    fs::create_directory("best_run.txt");
    Captured_cerr err;
    harness::Scripted_platform platform;
    play::Frame_clock clock(platform);
    obstacles::Counter counter;
    counter.value = 8;
    const store::Run run = harness::played_run(3, std::vector<store::Run_frame>(20, {4, false}));
    const auto expected = game_over_picture(8, 8, Best_kept::without_its_run);
    screens::GameOver game_over(platform, harness::assets(), counter, "best_score.txt", &run);
    game_over.update(harness::screen(), clock, Constants{});
    EXPECT_EQ(read_file("best_score.txt"), "8");
    EXPECT_TRUE(fs::is_directory("best_run.txt"));
    EXPECT_TRUE(harness::snapshot(harness::screen()) == expected);
    EXPECT_NE(err.text().find("best_run.txt: could not save the best run"), std::string::npos)
        << err.text();
}

// The save decides what is shown and heard: the tune for a best that was saved or only could not
// be, none for one that another game beat meanwhile, whose best is shown instead; "new best!"
// only for a best that was saved.
TEST(Game_over_screen, shows_and_cues_what_the_save_decided) {
    const struct {
        const char* name;
        const char* saved_meanwhile; // by another game, after this one read "3"
        int shown;
        Best_kept kept;
        bool tune;
    } cases[] = {
        {"nothing saved meanwhile", nullptr, 8, Best_kept::new_best, true},
        {"a higher best saved meanwhile", "20", 20, Best_kept::yes, false},
        {"the same best saved meanwhile", "8", 8, Best_kept::yes, false},
        {"a lower best saved meanwhile", "5", 8, Best_kept::new_best, true},
        {"a directory put in its place", "", 8, Best_kept::no, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::In_scratch_dir cwd;
        fs::create_directory("data");
        write_file("data/best_score.txt", "3");
        Captured_cerr err;
        harness::Scripted_platform platform;
        play::Frame_clock clock(platform);
        obstacles::Counter counter;
        counter.value = 8;
        const auto expected = game_over_picture(8, c.shown, c.kept);
        screens::GameOver game_over(platform, harness::assets(), counter, "data/best_score.txt");
        if (c.saved_meanwhile && *c.saved_meanwhile) {
            write_file("data/best_score.txt", c.saved_meanwhile);
        } else if (c.saved_meanwhile) {
            fs::remove("data/best_score.txt");
            fs::create_directory("data/best_score.txt");
        }
        game_over.update(harness::screen(), clock, Constants{});
        EXPECT_EQ(game_over.best_score.value, c.shown);
        EXPECT_TRUE(harness::snapshot(harness::screen()) == expected);
        const bool tune =
            std::any_of(platform.heard.begin(), platform.heard.end(),
                        [](const auto& heard) { return heard.cue == play::Cue::new_best; });
        EXPECT_EQ(tune, c.tune);
    }
}

} // namespace

// 600 title frames on a fine clock whose pauses oversleep by up to 0.2 ms, wake early now and then,
// and whose frames take from nothing to longer than a frame to draw.
TEST(Frame_clock, still_frames_are_never_closer_than_a_sixtieth_of_a_second_and_average_60) {
    struct Case {
        const char* name;
        std::function<std::int64_t(int)> overshoot;
        std::function<std::uint64_t(int)> present_cost_ms;
    };
    // Overshoots are in nanoseconds. In the second case n = 6 gives 226,878 % 200,000 = 26,878, so
    // the values vary but stay below 0.2 ms. In the third, every fourth value is 1 ms early and
    // the others are 0.05 ms late.
    const Case cases[] = {
        {"exact sleeps, instant frames", {}, [](int) { return 0; }},
        {"oversleeping up to 0.2 ms", [](int n) { return (n * 37'813) % 200'000; },
         [](int n) { return n % 3; }},
        {"waking up to 1 ms early", [](int n) { return n % 4 == 0 ? -1'000'000 : 50'000; },
         [](int n) { return n % 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::Scripted_platform platform;
        platform.fine_overshoot = c.overshoot;
        play::Frame_clock clock(platform);
        screens::Main_menu menu(platform, harness::assets());
        // A sub-millisecond start, so that the fine clock's frames do not line up with whole
        // milliseconds.
        platform.fine_ns = 123'456;
        // 601 frames give the 600 gaps that the average below is taken over.
        for (int frame = 1; frame <= 601; ++frame) {
            platform.present_cost = c.present_cost_ms(frame);
            menu.update(harness::screen(), clock, Constants{});
        }
        const std::vector<std::uint64_t>& at = platform.present_fine_times;
        ASSERT_EQ(at.size(), 601u);
        std::uint64_t shortest = UINT64_MAX;
        for (std::size_t i = 1; i < at.size(); ++i) {
            shortest = std::min(shortest, at[i] - at[i - 1]);
        }
        // Multiplying avoids rounding a sixtieth of a second: a gap of 16,666,667 ns gives
        // 1,000,000,020 and passes, while 16,666,666 ns gives 999,999,960 and fails.
        EXPECT_GE(shortest * 60, 1'000'000'000u);
        // With no gap under a sixtieth the average cannot exceed 60, so this guards the other
        // side: a limiter that lost a little time in each frame would fall below 59.4.
        const double fps = 600 * 1e9 / static_cast<double>(at.back() - at.front());
        EXPECT_NEAR(fps, 60, 0.6);
    }
}

// A frame that takes longer than a sixtieth is not followed by a shorter one to catch up.
TEST(Frame_clock, a_late_frame_is_not_made_up_for) {
    harness::Scripted_platform platform;
    play::Frame_clock clock(platform);
    // The first tick only sets the starting point for the limiter; the 40 ms that follow are well
    // over one frame.
    clock.tick(60);
    platform.now += 40;
    const std::uint64_t late = platform.fine_ticks();
    clock.tick(60);
    EXPECT_EQ(platform.fine_ticks(), late) << "waited after a late frame";
    clock.tick(60);
    // The wait is counted from the late frame and comes to 16,700,000 ns. Had the limiter kept to
    // a fixed grid from the first tick, the next frame would have been due at 50 ms, only 10 ms
    // after the late one.
    EXPECT_EQ(platform.fine_ticks() - late, 16'666'667u + 33'333u);
}

/*
 * Checks how the game answers bad input: damaged data files, a damaged best-score file, unknown
 * arguments and run files that do not fit. Most tests take a fresh copy of the game, spoil it,
 * start the binary and compare exit status, signal and output. Status 1 goes with a start that
 * fails or a replay that parts from its run, status 2 with refused arguments or run files. The
 * best-score tests instead play in this process through play_two_games, which reads and writes
 * relative paths, so its callers must first enter a scratch directory.
 */
#include "app/screen_loop.h"
#include "autopilot.h"
#include "harness.h"
#include "obstacles/assets.h"
#include "store/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using harness::bmp_bytes;
using harness::content_of;
using harness::write_file;

struct Fault {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other entries' names.
    std::string name;
    std::string file; // the file the one line on stderr must name
    // Spoils one copy of the game, given its data directory. It runs inside the test, long after
    // faults() has returned, so it must capture by value whatever it needs.
    std::function<void(const fs::path& dir)> apply;
    // Words that must appear somewhere in that line; they tell one cause from another for the same
    // file.
    std::string says;
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so any other
// character becomes an underscore: "a-b" gives "a_b". Two texts that differ only in such
// characters would collide.
std::string test_name(const std::string& text) {
    std::string name;
    for (char c : text) {
        // The cast matters because isalnum is undefined for a negative char, which a byte above
        // 127 can be.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// Builds the table that Broken_game_dir runs through, one test per entry. Nothing is damaged here:
// each entry only carries the function that will do it to its own copy.
std::vector<Fault> faults() {
    std::vector<Fault> table;
    // One entry for every image the game lists, so a new image is covered without a change here.
    // The stem makes the name: assets/rocket.bmp gives missing_rocket.
    for (const std::string& image : obstacles::asset_paths()) {
        table.push_back({"missing_" + test_name(fs::path(image).stem().string()), image,
                         [image](const fs::path& d) { fs::remove(d / image); }, "cannot open"});
    }
    const std::string rocket = "assets/rocket.bmp";
    table.push_back({"zero_byte_bmp", rocket,
                     [rocket](const fs::path& d) { write_file(d / rocket, ""); }, "empty"});
    // The first half keeps the header, which still promises the full picture, so the fault shows
    // only when the pixels run out.
    table.push_back({"truncated_bmp", "assets/top.bmp",
                     [](const fs::path& d) {
                         const std::string whole = content_of(d / "assets/top.bmp");
                         write_file(d / "assets/top.bmp", whole.substr(0, whole.size() / 2));
                     },
                     "not a readable BMP"});
    table.push_back({"header_only_bmp", "assets/walk2.bmp",
                     [](const fs::path& d) {
                         // A BMP's file header of 14 bytes and its info header of 40 make 54, so
                         // the cut falls right before the first pixel.
                         write_file(d / "assets/walk2.bmp", bmp_bytes(44, 64).substr(0, 54));
                     },
                     "not a readable BMP"});
    table.push_back({"text_named_bmp", "assets/laser_on.bmp",
                     [](const fs::path& d) {
                         write_file(d / "assets/laser_on.bmp", "not an image, only text\n");
                     },
                     "not a readable BMP"});
    // One pixel over the limit. BeamOfExactlyFiveHundredPixelsIsAccepted holds the other side of
    // it, so the two must move together.
    table.push_back(
        {"beam_501_pixels_tall", "assets/beam2.bmp",
         [](const fs::path& d) { write_file(d / "assets/beam2.bmp", bmp_bytes(40, 501)); }, "501"});
    table.push_back({"missing_icon", "icon.bmp",
                     [](const fs::path& d) { fs::remove(d / "icon.bmp"); }, "cannot open"});
    table.push_back({"missing_font", "font.ttf",
                     [](const fs::path& d) { fs::remove(d / "font.ttf"); }, "cannot open"});
    table.push_back(
        {"garbage_font", "font.ttf",
         [](const fs::path& d) { write_file(d / "font.ttf", std::string(4096, '\x5a')); },
         "not a readable TrueType font"});
    // All images vanish at once, yet the one line can name a single file. The entry therefore also
    // depends on which image is opened first, and must change if that order does.
    table.push_back({"assets_is_a_file", "assets/edge_pavement.bmp",
                     [](const fs::path& d) {
                         fs::remove_all(d / "assets");
                         write_file(d / "assets", "a file, not a directory\n");
                     },
                     "cannot open"});
    // Found by the image fuzzer: 78 bytes whose header claims 32768000 x 2 pixels made SDL ask
    // for 24 GB before it read a pixel.
    table.push_back({"header_claims_huge_image", "assets/dead.bmp",
                     [](const fs::path& d) {
                         // 0x01f40000 is 32768000, the width. In a BMP a negative height means
                         // rows stored from the top down, so -2 still claims two rows.
                         write_file(d / "assets/dead.bmp",
                                    harness::bmp_bytes_claiming(0x01f40000, -2));
                     },
                     "claims"});
    // Only a regular file is read, and no more of it than the largest image takes: a device
    // would be read until memory runs out, and opening a FIFO waits for a writer for ever.
    const auto replace_with = [](const std::string& file,
                                 std::function<void(const fs::path&)> make) {
        // The old file has to go first: a FIFO, a link or a directory cannot be made under a name
        // that is taken. Both captures are copies, since the returned function outlives this call.
        return [file, make](const fs::path& d) {
            fs::remove(d / file);
            make(d / file);
        };
    };
    const auto link_to = [](const std::string& target) {
        return [target](const fs::path& at) { fs::create_symlink(target, at); };
    };
    // ASSERT_EQ returns from the function it stands in, here only the lambda. A failed mkfifo
    // marks the test as failed, but the test body still goes on.
    const auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); };
    table.push_back({"bmp_links_to_dev_zero", rocket, replace_with(rocket, link_to("/dev/zero")),
                     "not a regular file (a device)"});
    table.push_back({"bmp_is_a_fifo", "assets/flying.bmp", replace_with("assets/flying.bmp", fifo),
                     "not a regular file (a FIFO)"});
    table.push_back({"bmp_links_to_a_fifo", "assets/beam3.bmp",
                     replace_with("assets/beam3.bmp",
                                  [](const fs::path& at) {
                                      ASSERT_EQ(::mkfifo((at.string() + ".fifo").c_str(), 0600), 0);
                                      // A relative target is looked up from the link's own
                                      // directory, so the link finds the FIFO beside it wherever
                                      // the copy of the game lies.
                                      fs::create_symlink("beam3.bmp.fifo", at);
                                  }),
                     "not a regular file (a FIFO)"});
    table.push_back(
        {"bmp_is_a_directory", "assets/walk1.bmp",
         replace_with("assets/walk1.bmp", [](const fs::path& at) { fs::create_directory(at); }),
         "not a regular file (a directory)"});
    // A whole image, then more bytes than an image of the largest size could need.
    table.push_back({"bmp_longer_than_any_image", "assets/bottom.bmp",
                     [](const fs::path& d) {
                         write_file(d / "assets/bottom.bmp", bmp_bytes(40, 40));
                         // Growing the file appends zeros and leaves the valid 40 x 40 image in
                         // front, so the length alone can be the reason for refusal. The limit
                         // itself is still accepted, as
                         // ImagesAreReadThroughLinksAndUpToTheLargestImagesLength shows; this is
                         // one byte more.
                         fs::resize_file(d / "assets/bottom.bmp", gfx::max_bmp_bytes + 1);
                     },
                     "longer than"});
    // The font is held in memory whole while the game runs.
    table.push_back({"font_longer_than_any_font", "font.ttf",
                     [](const fs::path& d) {
                         fs::remove(d / "font.ttf");
                         // resize_file needs a file to work on, so an empty one is made first and
                         // then grown to one byte over the limit.
                         write_file(d / "font.ttf", "");
                         fs::resize_file(d / "font.ttf", gfx::max_font_bytes + 1);
                     },
                     "longer than"});
    table.push_back({"font_is_a_fifo", "font.ttf", replace_with("font.ttf", fifo),
                     "not a regular file (a FIFO)"});
    table.push_back({"font_links_to_dev_zero", "font.ttf",
                     replace_with("font.ttf", link_to("/dev/zero")),
                     "not a regular file (a device)"});
    // A rocket and a character a pixel wide pass each other in under 1 ms: no step is short
    // enough to test them.
    table.push_back({"rocket_and_character_a_pixel_wide", rocket,
                     [rocket](const fs::path& d) {
                         // Both pictures have to be this narrow for the fault to arise, but the
                         // line on stderr is expected to name the rocket's file.
                         write_file(d / rocket, bmp_bytes(1, 1));
                         write_file(d / "assets/walk1.bmp", bmp_bytes(1, 1));
                     },
                     "1 ms"});
    return table;
}

// GoogleTest finds this by the argument's type and prints the name when a test fails. Without it
// the report would show the raw bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class Broken_game_dir : public testing::TestWithParam<Fault> {};

TEST_P(Broken_game_dir, StopsAtStartWithOneLineNamingTheFile) {
    const Fault& fault = GetParam();
    // A copy for each test, so that damage done by one entry cannot reach the next.
    const harness::Game_copy game;
    fault.apply(game.data());
    const harness::Run_result result = harness::run_game(game);
    // Looked at before the exit status: a signal means a crash, or a hang ended by the alarm in
    // run_game, and then the status says nothing.
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // The file by its full path: the player cannot know where the game looked otherwise.
    EXPECT_EQ(result.err.rfind("updraft: " + game.data() + "/" + fault.file + ": ", 0), 0)
        << result.err;
    EXPECT_NE(result.err.find(fault.says), std::string::npos) << result.err;
    // No core file, and nothing else either.
    EXPECT_EQ(result.left_behind, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, Broken_game_dir, testing::ValuesIn(faults()),
                         [](const auto& info) { return info.param.name; });

// Keeps what the game writes to std::cerr for the object's life.
class Capture_cerr {
public:
    Capture_cerr() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    // Has to happen before text_ is destroyed, or std::cerr would go on writing into a buffer that
    // is gone. The destructor's body runs before the members are destroyed, which gives that
    // order.
    ~Capture_cerr() { std::cerr.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    // Declared before old_, because members are initialised in this order and old_'s initialiser
    // already hands this stream's buffer to std::cerr.
    std::ostringstream text_;
    std::streambuf* old_;
};

// Two games through the real screen loop: the first given up once it has scored one point, the
// second once it has scored nine. Returns the file's content after each game-over screen.
struct Two_games {
    std::vector<autopilot::Game_record> games;
    // One entry per game-over screen, in the order of play; "(not a file)" stands for a path with
    // no regular file.
    std::vector<std::string> saved;
    std::string log;
};

// Works in the current directory, where the screen loop keeps best_score.txt. The autopilot steers
// until the score is reached, then lets go of SPACE until the character dies. The seed and the
// frame time are fixed, so each call plays the same two games.
Two_games play_two_games() {
    Two_games out;
    Capture_cerr capture;
    obstacles::Random random(7);
    autopilot::Autoplay play(10);
    const int give_up_at[] = {1, 9};
    play.after_frame = [&](const play::Game& game) {
        // A third game begins before the loop quits.
        const std::size_t index = play.games.size() - 1;
        if (index < 2 && game.counter.value >= give_up_at[index]) {
            // Zero waves are over at once, so gave_up() is true from the next decision on. When
            // the next game begins, Autoplay sets the limit afresh from give_up_after, whose
            // default of -1 makes the pilot steer again.
            play.pilot.give_up_after_modes = 0;
        }
    };
    // Asked as a new game begins. At the second game one has been played and the loop goes on; at
    // the third there are two and it quits. That third game gets no record.
    play.stop = [](const auto& played) { return played.size() >= 2; };
    play.after_game_over = [&](const autopilot::Game_record&) {
        // With an error code the check does not throw, and a missing file or a directory simply
        // counts as not a regular file.
        std::error_code ignored;
        out.saved.push_back(fs::is_regular_file("best_score.txt", ignored)
                                ? content_of("best_score.txt")
                                : "(not a file)");
    };
    play.run(harness::screen(), harness::assets(), random);
    out.games = play.games;
    out.log = capture.text();
    return out;
}

struct Stored {
    const char* name;
    // A std::string and not a C string, since some contents hold NUL bytes.
    std::string content;
    std::optional<int> reads; // none when the file is not one number and reads as 0
};

void PrintTo(const Stored& stored, std::ostream* out) {
    *out << stored.name;
}

// Carries no state of its own; it ties the table of contents below to the test that takes them.
class Stored_best_score : public testing::TestWithParam<Stored> {};

TEST(Assets, BeamOfExactlyFiveHundredPixelsIsAccepted) {
    const harness::Game_copy game;
    write_file(game.data() + "/assets/beam1.bmp", bmp_bytes(40, 500));
    // Both outcomes end with status 1, so only the name in the message tells them apart: a refused
    // beam would be named itself, while reaching the missing font proves that the images were
    // accepted.
    fs::remove(game.data() + "/font.ttf"); // stop right after the images
    const harness::Run_result result = harness::run_game(game);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("font.ttf"), std::string::npos) << result.err;
}

TEST(Assets, ImagesAreReadThroughLinksAndUpToTheLargestImagesLength) {
    const harness::Game_copy game;
    const std::string moved = game.prefix() + "/elsewhere.bmp";
    fs::rename(game.data() + "/assets/laser_off.bmp", moved);
    fs::create_symlink(moved, game.data() + "/assets/laser_off.bmp");
    // Bytes past the pixels are not the image's; this many still fit the limit.
    fs::resize_file(game.data() + "/assets/walk2.bmp", gfx::max_bmp_bytes);
    fs::remove(game.data() + "/font.ttf"); // stop right after the images
    const harness::Run_result result = harness::run_game(game);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err.rfind("updraft: " + game.data() + "/font.ttf: cannot open", 0), 0u)
        << result.err;
}

TEST(Assets, AreReadFromTheGamesDataDirectoryNeverFromTheWorkingDirectory) {
    const harness::Game_copy game;
    fs::remove(game.data() + "/assets/rocket.bmp");
    // A whole set of the game's files in the working directory must not stand in.
    const harness::Run_result result =
        harness::run_game(game, 20, "dummy", [](const std::string& working_dir) {
            // Copied before the game starts, so a game that looked in its working directory would
            // find a whole rocket.bmp there and not stop with this message.
            fs::copy(UPDRAFT_GAME_DIR, working_dir, fs::copy_options::recursive);
        });
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.err, "updraft: " + game.data() +
                              "/assets/rocket.bmp: cannot open (No such file or directory)\n");
}

TEST(Assets, AreFoundThroughTheBinarysOwnPathWhenStartedThroughALink) {
    const harness::Game_copy game;
    // Only the real game lacks its font. If the files were sought beside the link, the decoy's
    // font would be found and the expected line, with the real game's path, would not appear.
    fs::remove(game.data() + "/font.ttf");
    // Beside the link lies a whole data directory, which must not be taken for the game's.
    const harness::Game_copy decoy;
    const std::string link = decoy.binary() + "-link";
    fs::create_symlink(game.binary(), link);
    const harness::Run_result result = harness::run_game(link);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.err.rfind("updraft: " + game.data() + "/font.ttf: cannot open", 0), 0u)
        << result.err;
}

TEST(Assets, WhenSdlCannotStartTheGameSaysSoInOneLineWithSdlsOwnMessage) {
    const harness::Game_copy game;
    const harness::Run_result result = harness::run_game(game, 20, "no-such-driver");
    EXPECT_EQ(result.exit_status, 1) << "signal " << result.signal;
    EXPECT_EQ(result.err, "updraft: cannot start SDL: no-such-driver not available\n");
}

// Without a display SDL would start on its invisible offscreen driver, and the game would wait
// for keys nobody can press; the alarm in run_game turns such a hang into a failure.
TEST(Start, WithNoDisplayTheGameStopsAtOnceSayingSo) {
    const harness::Game_copy game;
    const harness::Run_result result = harness::run_game(game, 20, nullptr);
    EXPECT_EQ(result.signal, 0) << result.err;
    // The status and the single line together rule out a game that prints the message and then
    // carries on.
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.rfind("updraft: no display could be opened (", 0), 0u) << result.err;
}

TEST_P(Stored_best_score, PlaysOnReadsItByTheRulesAndSavesBareDigits) {
    const Stored& stored = GetParam();
    harness::In_scratch_dir inside;
    write_file("best_score.txt", stored.content);
    const Two_games run = play_two_games();
    ASSERT_EQ(run.games.size(), 2u) << run.log;
    ASSERT_EQ(run.saved.size(), 2u) << run.log;

    // Content that is not a number counts as 0, so any score above 0 beats it.
    const int best = stored.reads.value_or(0);
    const int first = run.games[0].score;
    // The same seed plays the same games whatever the file holds; under 7, the first game shows
    // whether "+7" and "007" were read as 7.
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 7);
    // A first score of 3 shows both ways. Against "+7" it is no better, so the file must keep
    // those two characters untouched; had "+7" been read as 0, "3" would stand there. Against "-5"
    // it is better, and "3" is saved.
    EXPECT_EQ(run.saved[0], first > best ? std::to_string(first) : stored.content)
        << "first game scored " << first;
    const int second = run.games[1].score;
    // A condition of the test rather than of the game: only a second score above both others must
    // be saved, whatever the file held at first.
    ASSERT_GT(second, std::max(best, first));
    EXPECT_EQ(run.saved[1], std::to_string(second));

    if (stored.reads) {
        // Comparing with the empty string also catches a complaint about anything else during the
        // two games.
        EXPECT_EQ(run.log, "");
    } else {
        EXPECT_NE(run.log.find("best_score.txt: "), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("reading the best score as 0"), std::string::npos) << run.log;
    }
}

// The strings with NUL bytes give their length, because a std::string made from a plain literal
// ends at the first NUL and would lose them. Twenty nines are more than even 64 bits hold, so they
// test overflow. The prefix Contents keeps these tests apart from the plain Stored_best_score test
// below.
INSTANTIATE_TEST_SUITE_P(
    Contents, Stored_best_score,
    testing::Values(Stored{"empty", "", std::nullopt},
                    Stored{"white_space", " \t\n \r\n", std::nullopt},
                    Stored{"letters", "abc", std::nullopt},
                    Stored{"digits_then_letters", "12abc", std::nullopt},
                    Stored{"plus_sign", "+7", 7}, Stored{"leading_zeros", "007", 7},
                    Stored{"negative", "-5", -5},
                    Stored{"twenty_nines", std::string(20, '9'), std::nullopt},
                    Stored{"nul_bytes", std::string("\0\0\0", 3), std::nullopt},
                    Stored{"digits_then_nul", std::string("12\0", 3), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stored_best_score, DirectoryInItsPlaceReadsAsZeroAndTheGamePlaysOn) {
    harness::In_scratch_dir inside;
    fs::create_directory("best_score.txt");
    const Two_games run = play_two_games();
    ASSERT_EQ(run.games.size(), 2u) << run.log;
    // A failed save must leave the directory as it was, not replace it with a file.
    EXPECT_TRUE(fs::is_directory("best_score.txt"));
    EXPECT_NE(run.log.find("best_score.txt: cannot be read"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("best_score.txt: could not save the best score"), std::string::npos)
        << run.log;
    // Nothing is left behind by the saves that failed.
    for (const auto& entry : fs::directory_iterator(".")) {
        EXPECT_EQ(entry.path().filename(), "best_score.txt");
    }
}

// Run with no display at all: an argument that opened the window would end in "no display".
TEST(Command_line, HelpPrintsTheUsageAndVersionTheVersionWithoutAWindow) {
    const harness::Game_copy game;
    const harness::Run_result help = harness::run_game_with(game, {"--help"});
    EXPECT_EQ(help.exit_status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(
        help.out.rfind("Usage: updraft [--help | --version | --replay FILE | --ghost FILE]\n", 0),
        0u)
        << help.out;
    // The files in the player's data directory, which run_game sets to a scratch data-home/.
    for (const char* part : {"updraft", "SPACE", "Z ", "F11", "Alt+Enter", "gamepad",
                             "data-home/updraft/best_score.txt", "data-home/updraft/best_run.txt",
                             "data-home/updraft/settings.txt"}) {
        // Each part is looked for separately, so the wording and layout of the help may change as
        // long as these stay in it.
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
    }
    const harness::Run_result version = harness::run_game_with(game, {"--version"});
    EXPECT_EQ(version.exit_status, 0) << version.err;
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "updraft " UPDRAFT_VERSION "\n");
}

TEST(Command_line, AnyOtherArgumentIsNamedInOneLineWithExitStatusTwo) {
    const harness::Game_copy game;
    // Each case pairs the arguments with the one to be named. After a valid --help or --version
    // the next argument is the one refused, so {"--version", "--help"} names --help, and stdout
    // must stay empty: the valid one is not carried out either.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--fullscreen"}, "--fullscreen"},
        {{"-h"}, "-h"},
        {{"level2"}, "level2"},
        {{""}, ""},
        {{"--help", "more"}, "more"},
        {{"--version", "--help"}, "--help"},
    };
    for (const auto& [arguments, named] : cases) {
        const harness::Run_result result = harness::run_game_with(game, arguments);
        EXPECT_EQ(result.exit_status, 2) << named << ": " << result.err;
        EXPECT_EQ(result.err, "updraft: unknown argument '" + named + "' (try 'updraft --help')\n");
        EXPECT_EQ(result.out, "");
    }
}

// A run played again without a window, as fast as it goes: a player's bug report as a test.
TEST(Command_line, ReplayPlaysARunAgainAndSaysItsScore) {
    const harness::Game_copy game;
    // A machine with no sound card would say so on stderr.
    struct Dummy_audio {
        Dummy_audio() {
            if (const char* was = std::getenv("SDL_AUDIODRIVER")) {
                // Copied into a string at once, because the setenv that follows may invalidate the
                // pointer getenv returned.
                before = was;
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        ~Dummy_audio() {
            if (before) {
                setenv("SDL_AUDIODRIVER", before->c_str(), 1);
            } else {
                unsetenv("SDL_AUDIODRIVER");
            }
        }
        // Empty when the variable was not set, which the destructor must tell from a variable set
        // to nothing: the first is unset again, the second restored.
        std::optional<std::string> before;
    } dummy_audio;
    // Seed 77, frames of 9 ms, and the autopilot lets go after five waves, so the run has several
    // checkpoints and a definite end.
    const store::Run run = autopilot::flown_run(77, 9, 5);
    harness::Scripted_platform platform;
    // The same run replayed in this process gives the score the binary must print, so no score is
    // written into the test.
    const app::Replayed played = app::replay_run(platform, harness::assets(), run, false);
    ASSERT_EQ(played.end, app::Replayed::finished) << played.departure;
    const std::string said = "replay: score " + std::to_string(played.score) + "\n";
    // Writes the text as run.txt into the directory the game will run in, which is why the
    // arguments can name the file without a path.
    const auto with = [&](const std::string& text, std::vector<std::string> arguments) {
        return harness::run_game(
            game.binary(), 20, "dummy",
            [&](const std::string& dir) { harness::write_file(dir + "/run.txt", text); },
            arguments);
    };
    const harness::Run_result right = with(store::text_of(run), {"--replay", "run.txt"});
    EXPECT_EQ(right.exit_status, 0) << right.err;
    EXPECT_EQ(right.out, said);
    EXPECT_EQ(right.err, "");

    // A run that goes another way is stopped where it parts, and the line says what differs.
    const std::size_t wave = run.checkpoints.size() / 2;
    ASSERT_GT(wave, 1u);
    const std::string at = "at frame " + std::to_string(run.checkpoints[wave].frame) + ", ";
    // Each entry falsifies one thing in the kept run and gives the words that must report it. The
    // replay's own value comes first and the kept, changed one after "not". In "a wave later" the
    // checkpoint moves from frame F to F + 1, so at F the replay is already in wave W while the
    // run still says W - 1.
    const struct {
        const char* name;
        std::function<void(store::Run&)> change;
        std::string said;
    } other_ways[] = {
        {"the score", [&](store::Run& r) { ++r.checkpoints[wave].score; },
         at + "the score is " + std::to_string(run.checkpoints[wave].score) + ", not " +
             std::to_string(run.checkpoints[wave].score + 1)},
        {"the height", [&](store::Run& r) { r.checkpoints[wave].height -= 3; },
         at + "the height is " + std::to_string(run.checkpoints[wave].height)},
        {"the world", [&](store::Run& r) { r.checkpoints[wave].hash ^= 1; },
         at + "the obstacles stand elsewhere"},
        {"a wave later", [&](store::Run& r) { ++r.checkpoints[wave].frame; },
         at + "the wave is " + std::to_string(run.checkpoints[wave].wave) + ", not " +
             std::to_string(run.checkpoints[wave].wave - 1)},
        {"the final score", [&](store::Run& r) { r.score += 5; },
         "at its end, the score is " + std::to_string(played.score) + ", not " +
             std::to_string(played.score + 5)},
    };
    for (const auto& c : other_ways) {
        SCOPED_TRACE(c.name);
        // Every case starts from the intact run; changes that piled up would make the replay part
        // at an earlier case's fault.
        store::Run changed = run;
        c.change(changed);
        const harness::Run_result other = with(store::text_of(changed), {"--replay", "run.txt"});
        EXPECT_EQ(other.exit_status, 1) << other.err;
        EXPECT_NE(other.err.find("updraft: run.txt: the replay goes another way " + c.said),
                  std::string::npos)
            << other.err;
        EXPECT_EQ(std::count(other.err.begin(), other.err.end(), '\n'), 1) << other.err;
    }

    store::Run earlier = run;
    earlier.rules = 1;
    // Needs a name of its own: the table below keeps only pointers into this string, so it must
    // live as long as the table.
    const std::string earlier_text = store::text_of(earlier);
    // Here the files or arguments are refused before any replay starts, hence status 2 and not the
    // 1 of a replay that parts. The rows with empty text still get a run.txt, but their arguments
    // do not name it.
    const struct {
        const char* text;
        std::vector<std::string> arguments;
        const char* said;
    } bad[] = {
        {"garbage", {"--replay", "run.txt"}, "updraft: run.txt: not a run of the game\n"},
        {"garbage", {"--ghost", "run.txt"}, "updraft: run.txt: not a run of the game\n"},
        {earlier_text.c_str(),
         {"--replay", "run.txt"},
         "updraft: run.txt: a run kept by an earlier version of the game (1.0.0), whose games go "
         "another way\n"},
        {earlier_text.c_str(),
         {"--ghost", "run.txt"},
         "updraft: run.txt: a run kept by an earlier version of the game (1.0.0), whose games go "
         "another way\n"},
        {"", {"--ghost"}, "updraft: --ghost takes one file (try 'updraft --help')\n"},
        {"", {"--replay", "gone.txt"}, "updraft: gone.txt: no such file\n"},
        {"", {"--replay"}, "updraft: --replay takes one file (try 'updraft --help')\n"},
        {"", {"--replay", "a", "b"}, "updraft: --replay takes one file (try 'updraft --help')\n"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.said);
        const harness::Run_result result = with(c.text, c.arguments);
        EXPECT_EQ(result.exit_status, 2) << result.err;
        EXPECT_EQ(result.err, c.said);
        EXPECT_EQ(result.out, "");
    }
}

} // namespace

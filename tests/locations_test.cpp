/*
 * Two path rules are checked here without touching real directories: where the data directory lies
 * relative to the binary, and which file keeps the best score. Both take their inputs as
 * arguments, so tables of made-up paths can stand in for an installed system and a user's
 * environment. Only the check on the built game uses paths that the build supplies as macros.
 */
#include "app/locations.h"
#include "os/xdg/xdg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Data_directory, lies_at_the_configured_path_from_the_binary) {
    struct Case {
        const char* binary;
        const char* relative;
        // The relative path starts from the directory holding the binary, not from the binary
        // itself: /usr/bin/updraft with ../share/updraft gives /usr/share/updraft.
        const char* data;
    };
    const Case cases[] = {
        {"/usr/bin/updraft", "../share/updraft", "/usr/share/updraft"},
        {"/usr/games/updraft", "../share/games/updraft", "/usr/share/games/updraft"},
        {"/tmp/stage/usr/games/updraft", "../share/games/updraft",
         "/tmp/stage/usr/share/games/updraft"},
        {"/opt/updraft/updraft", "data", "/opt/updraft/data"},
        {"/opt/updraft/bin/updraft", "../../share/updraft", "/opt/share/updraft"},
    };
    for (const Case& c : cases) {
        // Paths compare element by element, so the result must already have its ".." folded away;
        // /usr/bin/../share/updraft would not match.
        EXPECT_EQ(app::data_directory(c.binary, c.relative), fs::path(c.data)) << c.binary;
    }
}

TEST(Data_directory, of_the_built_game_is_the_build_trees_data_directory) {
    // Leaving out the second argument tests the default relative path.
    EXPECT_EQ(app::data_directory(UPDRAFT_GAME_BINARY), fs::path(UPDRAFT_GAME_DIR));
}

TEST(Best_score_location, follows_the_xdg_rules_and_says_so_when_there_is_no_home) {
    struct Case {
        const char* name;
        // In order: XDG_DATA_HOME, HOME, and the password database's home, where nullopt means
        // there is none.
        os::Home_environment environment;
        const char* file; // empty: nothing is kept
    };
    const Case cases[] = {
        {"xdg_data_home", {"/x/data", "/home/p", "/home/pw"}, "/x/data/updraft/best_score.txt"},
        {"home", {"", "/home/p", "/home/pw"}, "/home/p/.local/share/updraft/best_score.txt"},
        {"relative_xdg_data_home_is_ignored",
         {"data", "/home/p", std::nullopt},
         "/home/p/.local/share/updraft/best_score.txt"},
        {"no_home_asks_the_password_database",
         {"", "", "/home/pw"},
         "/home/pw/.local/share/updraft/best_score.txt"},
        {"relative_home_asks_the_password_database",
         {"", "p", "/home/pw"},
         "/home/pw/.local/share/updraft/best_score.txt"},
        {"no_home_anywhere", {"", "", std::nullopt}, ""},
        {"relative_everywhere", {"data", "p", "pw"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        const fs::path file = os::best_score_file(c.environment, log);
        EXPECT_EQ(file, fs::path(c.file));
        // An empty path must come with the exact warning; any usable path must leave the log
        // silent, even when a relative value was skipped on the way.
        if (file.empty()) {
            EXPECT_EQ(log.str(),
                      "updraft: no home directory (HOME is unset or relative, and the "
                      "password database has none), so the best score will not be saved\n");
        } else {
            EXPECT_EQ(log.str(), "");
        }
    }
}

} // namespace

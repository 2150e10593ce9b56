#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

// Where the installed game finds its files. Its data lies at a fixed path relative to its own
// binary, so one rule serves the build tree, any install prefix and a staging tree; the best
// score lies in the player's data directory. Nothing is read from the working directory.
namespace app {

// The path from the binary's directory to the data directory, fixed when the game is configured.
extern const char* const data_from_binary;

// `binary` is the game's executable with every symlink resolved.
std::filesystem::path data_directory(const std::filesystem::path& binary,
                                     const std::filesystem::path& relative = data_from_binary);

// The data directory of the running game; throws std::runtime_error when its own executable
// cannot be found.
std::filesystem::path own_data_directory();

// The environment as the XDG base directory rules read it; an unset variable is empty.
struct Home_environment {
    std::string xdg_data_home;
    std::string home;
    // The home directory in the password database, asked for only when HOME does not do.
    std::optional<std::string> home_in_passwd;
};

// $XDG_DATA_HOME/updraft/best_score.txt, else $HOME/.local/share/updraft/best_score.txt (a
// relative value counts as unset), else the password database's home directory instead of HOME.
// With none, no file, and one line on `log` saying that the best score will not be saved.
std::filesystem::path best_score_file(const Home_environment& environment, std::ostream& log);

// The running game's environment.
Home_environment own_home_environment();

} // namespace app

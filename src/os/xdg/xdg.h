#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

// Where the XDG base directory rules put the player's data.
namespace os {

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

} // namespace os

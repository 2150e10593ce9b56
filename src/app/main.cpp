#include "app/locations.h"
#include "app/screen_loop.h"
#include "app/sdl_platform.h"
#include "app/standard_fds.h"
#include "gfx/load_error.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view usage = R"(Usage: updraft [--help | --version]

Updraft is a small arcade side-scroller: your character rides an updraft past waves of
rockets, walls, lasers and beams. Every obstacle passed scores a point; a touch ends the game.

Keys:
  SPACE  starts a game on the title screen; held in a game, the character rises
  Z      goes back from the game-over screen to the title screen
Close the window to quit.

The best score is kept in $XDG_DATA_HOME/updraft/best_score.txt, or in
~/.local/share/updraft/best_score.txt when XDG_DATA_HOME is unset.
)";

} // namespace

int main(int argc, char** argv) {
    // The one argument understood is --help or --version, and alone.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i > 1 || (argument != "--help" && argument != "--version")) {
            std::cerr << "updraft: unknown argument '" << argument << "' (try 'updraft --help')\n";
            return 2;
        }
    }
    if (argc == 2) {
        std::cout << (std::string_view(argv[1]) == "--help" ? usage
                                                            : "updraft " UPDRAFT_VERSION "\n");
        return 0;
    }
    // Before SDL opens anything: with stderr closed, the X connection would take its number and
    // the first warning would be written into it.
    if (!app::open_closed_standard_fds()) {
        std::cerr << "updraft: cannot open /dev/null for a closed standard stream ("
                  << std::strerror(errno) << ")\n";
        return 1;
    }
    try {
        const obstacles::Constants constants;
        const std::filesystem::path data = app::own_data_directory();
        const std::filesystem::path best_score =
            app::best_score_file(app::own_home_environment(), std::cerr);
        app::Sdl_window window(constants.width_window, constants.height_window);
        // Everything the game draws is read and checked before the first frame, so a bad file
        // stops the game here, with its name, rather than in the middle of a wave.
        const obstacles::Assets assets =
            obstacles::load_assets(*window.surface()->format, obstacles::Drawing::fast, data);
        window.set_icon(assets.icon);
        app::Sdl_platform platform(window);
        obstacles::Random random(app::Sdl_platform::random_seed());
        app::run_screens(platform, assets, random, {}, best_score);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "updraft: " << error.what() << '\n';
        return 1;
    }
}

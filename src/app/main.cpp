#include "app/locations.h"
#include "app/screen_loop.h"
#include "app/sdl_platform.h"
#include "gfx/load_error.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "os/os.h"
#include "play/time_step.h"

#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view usage = R"(Usage: updraft [--help | --version]

Updraft is a small arcade side-scroller: your character rides an updraft past waves of
rockets, walls, lasers and beams. Every obstacle passed scores a point; a touch ends the game.

Keys:
  SPACE  starts a game on the title screen; held in a game, the character rises
  Z      goes back from the game-over screen to the title screen
On a gamepad, A, X, Y, a shoulder button or a trigger acts as SPACE, and B, Back or Start as Z.
Close the window to quit.
)";

// The file by the same rule as a game uses, or why there is none.
std::string best_score_line() {
    std::ostringstream why;
    const std::filesystem::path file = os::own_best_score_file(why);
    if (file.empty()) {
        std::string line = why.str();
        return line.substr(line.rfind("updraft: ", 0) == 0 ? 9 : 0);
    }
    return "The best score is kept in " + file.string() + "\n";
}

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
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << usage << '\n' << best_score_line();
        return 0;
    }
    if (argc == 2) {
        std::cout << "updraft " UPDRAFT_VERSION "\n";
        return 0;
    }
    // Before SDL opens anything.
    if (const std::string problem = os::secure_standard_streams(); !problem.empty()) {
        std::cerr << "updraft: " << problem << '\n';
        return 1;
    }
    try {
        const obstacles::Constants constants;
        const std::filesystem::path data = app::own_data_directory();
        const std::filesystem::path best_score = os::own_best_score_file(std::cerr);
        app::Sdl_window window(constants.width_window, constants.height_window);
        // Everything the game draws is read and checked before the first frame, so a bad file
        // stops the game here, with its name, rather than in the middle of a wave.
        const obstacles::Assets assets =
            obstacles::load_assets(*window.surface()->format, obstacles::Drawing::fast, data);
        // Images too small for any step to be tested are refused here too, as any bad image.
        play::max_time_step(constants, assets);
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

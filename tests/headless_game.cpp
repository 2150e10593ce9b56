// The whole game without a keyboard or a display, for valgrind: the title screen, one game
// steered by the autopilot through a round of every wave and then given up, the game-over
// screen, and a quit from there. Run in the game directory; the best score goes to a scratch
// directory. Everything is torn down as the game itself does, so that what is left is SDL's.
#include "autopilot.h"
#include "harness.h"
#include "machine/sdl_platform.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main() {
    try {
        const obstacles::Constants constants;
        machine::Sdl_window window(constants.width_window, constants.height_window);
        const obstacles::Assets assets = obstacles::load_assets(*window.surface()->format);
        const std::filesystem::path game_dir = std::filesystem::current_path();
        harness::Scratch_dir scratch;
        std::filesystem::current_path(scratch.path());

        obstacles::Random random(5);
        autopilot::Autoplay play(10);
        play.give_up_after = [](int) { return 4; };
        play.after_game_over = [&](const autopilot::Game_record&) { play.platform.quit = true; };
        play.run(window.surface(), assets, random);
        std::filesystem::current_path(game_dir);
        if (play.games.size() != 1) {
            std::fprintf(stderr, "updraft-headless: the game did not end\n");
            return 1;
        }
        std::printf("one game: %d waves survived, score %d\n", play.games[0].modes_survived,
                    play.games[0].score);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "updraft-headless: %s\n", error.what());
        return 1;
    }
}

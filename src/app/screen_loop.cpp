#include "app/screen_loop.h"

#include "obstacles/constants.h"
#include "play/game.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

namespace app {

void run_screens(play::Platform& platform, const obstacles::Assets& assets,
                 obstacles::Random& random, const Play_watcher& watch) {
    const obstacles::Constants constants;
    play::Frame_clock clock(platform);
    bool done = false;
    // How long the previous play frame took; the next one moves the world by that much. It carries
    // over from one game to the next.
    int time_loop = 0;
    while (!done) {
        screens::Main_menu menu(platform, assets);
        while (!menu.change_window && !done) {
            menu.update(platform.surface(), clock, constants);
            done = platform.done_with_game();
        }
        if (done) {
            break;
        }
        play::Game game(platform, assets, random);
        while (!game.change_window && !done) {
            if (watch) {
                watch(game);
            }
            const std::uint64_t before = platform.ticks();
            game.update(platform.surface(), time_loop);
            time_loop = static_cast<int>(platform.ticks() - before);
            platform.pause(2);
            done = platform.done_with_game();
        }
        if (done) {
            break;
        }
        screens::GameOver game_over(platform, assets, game.counter);
        while (!game_over.change_window && !done) {
            game_over.update(platform.surface(), clock, constants);
            done = platform.done_with_game();
        }
    }
}

} // namespace app

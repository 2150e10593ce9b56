#include "app/screen_loop.h"

#include "obstacles/constants.h"
#include "play/game.h"
#include "play/time_step.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include <algorithm>
#include <cstdint>

namespace app {

void run_screens(play::Platform& platform, const obstacles::Assets& assets,
                 obstacles::Random& random, const Play_watcher& watch,
                 const std::filesystem::path& best_score_file, const Sound_keeper& keep_sound,
                 const Screen_ended& screen_ended) {
    const obstacles::Constants constants;
    play::Frame_clock clock(platform);
    bool done = false;
    // How long the previous play frame took, up to the cap; the next one moves the world by that
    // much. It carries over from one game to the next.
    int time_loop = 0;
    const std::uint64_t max_step = play::max_time_step(constants, assets);
    // Presses of the keys that pause and go on, in the events taken last.
    int pause_presses = 0;
    int go_on_presses = 0;
    const auto take_events = [&] {
        const bool quit = platform.done_with_game();
        pause_presses = platform.take_pause_presses();
        go_on_presses = platform.take_go_on_presses();
        if (const int presses = platform.take_sound_presses(); presses > 0) {
            const bool on = platform.sound_on() != (presses % 2 == 1);
            platform.set_sound_on(on, true);
            if (keep_sound) {
                keep_sound(on);
            }
        }
        return quit;
    };
    const auto ended = [&] {
        if (screen_ended) {
            screen_ended();
        }
    };
    // A game paused by a key, or by the window left, stands still with a mark saying so, until
    // the player asks to go on: by a pause key, or, once a window left is back, also by SPACE or
    // any pad button, whose press the next frame still sees. No frame runs, and as the step is
    // measured around the frame alone, the time paused moves nothing. True at a quit.
    const auto stay_paused = [&](play::Game& game) {
        bool left = platform.window_left();
        while (true) {
            game.display_paused(platform.surface(),
                                left ? "SPACE, P, Escape or a pad button to go on"
                                     : "P, Escape or Start to go on");
            platform.wait_for_events(100);
            if (take_events()) {
                return true;
            }
            if (platform.window_left()) {
                left = true;
            } else if (pause_presses > 0 || (left && go_on_presses > 0)) {
                return false;
            }
        }
    };
    // What the player will not hear is said at once: sound left off last time, or no device.
    if (!platform.sound_on() || !platform.sound_works()) {
        platform.show_sound_mark();
    }
    // Each screen is gone before the next is made, and with it the text it drew: a screen's
    // lines are the largest images the game makes.
    while (!done) {
        {
            screens::Main_menu menu(platform, assets);
            while (!menu.change_window && !done) {
                menu.update(platform.surface(), clock, constants);
                done = take_events();
            }
        }
        ended();
        if (done) {
            break;
        }
        obstacles::Counter score;
        {
            play::Game game(platform, assets, random);
            while (!game.change_window && !done) {
                if (watch) {
                    watch(game);
                }
                const std::uint64_t before = platform.ticks();
                game.update(platform.surface(), time_loop);
                time_loop = static_cast<int>(std::min(platform.ticks() - before, max_step));
                platform.pause(2);
                done = take_events();
                if (!done && (pause_presses > 0 || platform.window_left())) {
                    done = stay_paused(game);
                }
            }
            score = game.counter;
        }
        ended();
        if (done) {
            break;
        }
        screens::GameOver game_over(platform, assets, score, best_score_file);
        while (!game_over.change_window && !done) {
            game_over.update(platform.surface(), clock, constants);
            done = take_events();
        }
        ended();
    }
}

} // namespace app

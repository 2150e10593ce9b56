#include "app/screen_loop.h"

#include "obstacles/constants.h"
#include "play/game.h"
#include "play/ghost.h"
#include "play/time_step.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include "store/best_score.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace app {

std::string unplayable(const store::Run& run) {
    if (run.rules == play::rules) {
        return {};
    }
    return std::string("a run kept by ") + (run.rules < play::rules ? "an earlier" : "a later") +
           " version of the game (" + run.version + "), whose games go another way";
}

Replayed replay_run(play::Platform& platform, const obstacles::Assets& assets,
                    const store::Run& run, bool paced,
                    const std::function<void(bool on)>& keep_sound) {
    obstacles::Random random(run.seed);
    play::Game game(platform, assets, random);
    game.follow(run);
    std::uint64_t due = platform.ticks();
    for (std::size_t i = 0; i < run.frames.size() && !game.change_window && game.departure.empty();
         ++i) {
        game.update(platform.surface(), run.frames[i].step);
        // As long as the frame after it took when it was played, with the pause between them.
        if (paced && i + 1 < run.frames.size()) {
            due += run.frames[i + 1].step + 2;
            const std::uint64_t now = platform.ticks();
            if (due > now) {
                platform.pause(static_cast<std::uint32_t>(due - now));
            }
        }
        if (platform.done_with_game()) {
            return {Replayed::quit, game.counter.value, {}};
        }
        const play::Press_counts pressed = platform.take_presses();
        if (pressed.sound > 0) {
            const bool on = platform.sound_on() != (pressed.sound % 2 == 1);
            platform.set_sound_on(on, true);
            if (keep_sound) {
                keep_sound(on);
            }
        }
        if (pressed.key > 0) {
            return {Replayed::stopped, game.counter.value, {}};
        }
        // A window left holds the replay where it is, as it holds a game.
        while (platform.window_left()) {
            platform.wait_for_events(100);
            if (platform.done_with_game()) {
                return {Replayed::quit, game.counter.value, {}};
            }
            platform.present(gfx::Damage::none());
            due = platform.ticks();
        }
    }
    if (!game.departure.empty()) {
        return {Replayed::departed, game.counter.value, game.departure};
    }
    if (game.counter.value != run.score) {
        return {Replayed::departed, game.counter.value,
                "at its end, the score is " + std::to_string(game.counter.value) + ", not " +
                    std::to_string(run.score)};
    }
    return {Replayed::finished, game.counter.value, {}};
}

void run_screens(play::Platform& platform, const obstacles::Assets& assets,
                 obstacles::Random& random, const Play_watcher& watch,
                 const std::filesystem::path& best_score_file, const Screen_hooks& hooks) {
    const obstacles::Constants constants;
    play::Frame_clock clock(platform);
    bool done = false;
    // How long the previous play frame took, up to the cap; the next one moves the world by that
    // much. It carries over from one game to the next.
    int time_loop = 0;
    const std::uint64_t max_step = play::max_time_step(constants, assets);
    // The presses in the events taken last.
    play::Press_counts pressed;
    bool ghost_on = hooks.ghost;
    const auto take_events = [&] {
        const bool quit = platform.done_with_game();
        pressed = platform.take_presses();
        if (pressed.sound > 0) {
            const bool on = platform.sound_on() != (pressed.sound % 2 == 1);
            platform.set_sound_on(on, true);
            if (hooks.keep_sound) {
                hooks.keep_sound(on);
            }
        }
        if (pressed.ghost % 2 == 1) {
            ghost_on = !ghost_on;
            if (hooks.keep_ghost) {
                hooks.keep_ghost(ghost_on);
            }
        }
        return quit;
    };
    const auto ended = [&] {
        if (hooks.screen_ended) {
            hooks.screen_ended();
        }
    };
    // The run kept beside the best score, if it is the best score's: a hand or another game may
    // have changed either file.
    const auto best_run = [&]() -> std::optional<store::Run> {
        std::string why;
        const std::filesystem::path file = store::best_run_beside(best_score_file);
        std::optional<store::Run> run = store::read_run(file, why);
        if (!why.empty()) {
            std::cerr << "updraft: " << file.string() << ": " << why << '\n';
        }
        if (run && run->score != store::Best_score(best_score_file).value) {
            run.reset();
        }
        if (run && !unplayable(*run).empty()) {
            std::cerr << "updraft: " << file.string() << ": " << unplayable(*run) << '\n';
            run.reset();
        }
        return run;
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
            } else if (pressed.pause > 0 || (left && pressed.go_on > 0)) {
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
        bool replay_asked = false;
        {
            screens::Main_menu menu(platform, assets);
            while (!menu.change_window && !done && !replay_asked) {
                menu.update(platform.surface(), clock, constants);
                done = take_events();
                replay_asked = pressed.replay > 0 && !menu.change_window;
            }
        }
        ended();
        if (done) {
            break;
        }
        if (replay_asked) {
            if (const std::optional<store::Run> run = best_run()) {
                done = replay_run(platform, assets, *run, true, hooks.keep_sound).end ==
                       Replayed::quit;
            }
            continue;
        }
        obstacles::Counter score;
        store::Run run;
        run.version = UPDRAFT_VERSION;
        run.rules = play::rules;
        run.seed = random.next_seed();
        {
            obstacles::Random game_random(run.seed);
            play::Game game(platform, assets, game_random);
            std::optional<store::Run> kept;
            const store::Run* ghost_run = hooks.ghost_run;
            if (ghost_on && !ghost_run && (kept = best_run())) {
                ghost_run = &*kept;
            }
            std::optional<play::Ghost> ghost;
            if (ghost_on && ghost_run) {
                ghost.emplace(assets, *ghost_run);
                game.play_along(&*ghost);
            }
            while (!game.change_window && !done) {
                if (watch) {
                    watch(game);
                }
                const std::uint64_t before = platform.ticks();
                game.update(platform.surface(), time_loop);
                time_loop = static_cast<int>(std::min(platform.ticks() - before, max_step));
                platform.pause(2);
                done = take_events();
                if (!done && (pressed.pause > 0 || platform.window_left())) {
                    done = stay_paused(game);
                }
            }
            score = game.counter;
            run.score = score.value;
            run.frames = std::move(game.frames);
            run.checkpoints = std::move(game.checkpoints);
        }
        ended();
        if (done) {
            break;
        }
        screens::GameOver game_over(platform, assets, score, best_score_file, &run);
        while (!game_over.change_window && !done) {
            game_over.update(platform.surface(), clock, constants);
            done = take_events();
        }
        ended();
    }
}

} // namespace app

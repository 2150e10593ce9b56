#include "app/screen_loop.h"

#include "obstacles/constants.h"
#include "play/game.h"
#include "play/ghost.h"
#include "play/time_step.h"
#include "screens/game_over.h"
#include "screens/keys.h"
#include "screens/main_menu.h"

#include "store/best_score.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <ostream>

namespace app {

std::string unplayable(const store::Run& run) {
    if (run.rules == play::rules) {
        return {};
    }
    return std::string("a run kept by ") + (run.rules < play::rules ? "an earlier" : "a later") +
           " version of the game (" + run.version + "), whose games go another way";
}

namespace {

// Takes the events after a frame and answers the presses every screen answers alike; true at a
// quit. `pressed` is left with the presses taken.
using Take_events = std::function<bool(play::Press_counts& pressed)>;

// M switches the sound, and `keep_sound`, if any, keeps the choice.
void answer_sound(play::Platform& platform, const play::Press_counts& pressed,
                  const std::function<void(bool on)>& keep_sound) {
    if (pressed.sound > 0) {
        const bool on = platform.sound_on() != (pressed.sound % 2 == 1);
        platform.set_sound_on(on, true);
        if (keep_sound) {
            keep_sound(on);
        }
    }
}

Replayed replay(play::Platform& platform, const obstacles::Assets& assets, const store::Run& run,
                bool paced, const Take_events& take_events) {
    obstacles::Random random(run.seed);
    play::Game game(platform, assets, random);
    game.follow(run);
    std::uint64_t due = platform.ticks();
    play::Press_counts pressed;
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
        if (take_events(pressed)) {
            return {Replayed::quit, game.counter.value, {}};
        }
        if (pressed.key > 0) {
            return {Replayed::stopped, game.counter.value, {}};
        }
        // A window left holds the replay where it is, as it holds a game.
        while (platform.window_left()) {
            platform.wait_for_events(100);
            if (take_events(pressed)) {
                return {Replayed::quit, game.counter.value, {}};
            }
            if (pressed.key > 0) {
                return {Replayed::stopped, game.counter.value, {}};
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

// The run kept beside the best score, or why there is none to show: `said` for the screen,
// `detail`, if any, for stderr.
struct Best_run {
    std::optional<store::Run> run;
    std::string said;
    std::string detail;
};

// The screens as the player goes through them: the title; from it a game and its game-over
// screen, or a replay of the best run; then the title again, until the window is closed.
class Screen_loop {
public:
    Screen_loop(play::Platform& platform, const obstacles::Assets& assets,
                obstacles::Random& random, const Play_watcher& watch,
                const std::filesystem::path& best_score_file, const Screen_hooks& hooks)
        : platform_(platform), assets_(assets), random_(random), watch_(watch),
          best_score_file_(best_score_file), hooks_(hooks), clock_(platform),
          max_step_(play::max_time_step(constants_, assets)), ghost_on_(hooks.ghost) {}

    void run() {
        // What the player will not hear is said at once: sound left off last time, or no device.
        if (!platform_.sound_on() || !platform_.sound_works()) {
            platform_.show_sound_mark();
        }
        bool replayed = false;
        while (true) {
            const Next next = show_title(replayed);
            replayed = next == Next::replay;
            if (next == Next::quit || (next == Next::replay && replay_best())) {
                return;
            }
            if (next == Next::play) {
                store::Run run = new_run();
                if (play_game(run) || show_game_over(run)) {
                    return;
                }
            }
        }
    }

private:
    enum class Next { play, replay, quit };

    // Takes the events after a frame, into `pressed_`, and answers M and G; true at a quit.
    bool take_events() {
        const bool quit = platform_.done_with_game();
        pressed_ = platform_.take_presses();
        answer_sound(platform_, pressed_, hooks_.keep_sound);
        if (pressed_.ghost % 2 == 1) {
            switch_ghost();
        }
        return quit;
    }

    // Shows the ghost or hides it, on every screen with a mark, and in a game under way at once.
    void switch_ghost() {
        ghost_on_ = !ghost_on_;
        if (hooks_.keep_ghost) {
            hooks_.keep_ghost(ghost_on_);
        }
        platform_.show_mark(ghost_on_ ? play::Mark::ghost_on : play::Mark::ghost_off);
        if (game_) {
            game_->show_ghost(ghost_on_);
            if (ghost_on_ && !ghost_) {
                play_ghost(true);
            }
        } else if (ghost_on_ && !hooks_.ghost_run) {
            if (const Best_run kept = best_run(); !kept.run) {
                tell(kept);
            }
        }
    }

    // The screen ends: what it said goes with it.
    void ended() {
        platform_.say({});
        if (hooks_.screen_ended) {
            hooks_.screen_ended();
        }
    }

    // Each screen is gone before the next is made, and with it the text it drew: a screen's
    // lines are the largest images the game makes. After a replay, the key that ended it starts
    // nothing. R leaves the title for a replay only when there is a run to show.
    Next show_title(bool after_replay) {
        Next next = Next::play;
        {
            screens::Main_menu menu(platform_, assets_, after_replay, title_news());
            while (!menu.change_window) {
                menu.update(platform_.surface(), clock_, constants_);
                if (take_events()) {
                    next = Next::quit;
                    break;
                }
                if (pressed_.replay > 0 && !menu.change_window) {
                    Best_run kept = best_run();
                    if (kept.run) {
                        to_replay_ = std::move(kept.run);
                        next = Next::replay;
                        break;
                    }
                    tell(kept);
                }
            }
        }
        ended();
        return next;
    }

    // What the title tells as it opens. A bad best score file is said when a game ends or R asks
    // for the run, not at every title.
    screens::Title_news title_news() {
        std::ostream quiet(nullptr);
        return {store::Best_score(best_score_file_, quiet).value, best_run(quiet).run.has_value()};
    }

    // Plays the run the title chose again. True at a quit.
    bool replay_best() {
        const auto take = [this](play::Press_counts& pressed) {
            const bool quit = take_events();
            pressed = pressed_;
            return quit;
        };
        const Replayed played = replay(platform_, assets_, *to_replay_, true, take);
        to_replay_.reset();
        ended();
        if (played.end == Replayed::departed) {
            std::cerr << "updraft: " << store::best_run_beside(best_score_file_).string()
                      << ": the replay goes another way " << played.departure << '\n';
            platform_.say("the replay went another way " + played.departure);
        }
        return played.end == Replayed::quit;
    }

    store::Run new_run() {
        store::Run run;
        run.version = UPDRAFT_VERSION;
        run.rules = play::rules;
        run.seed = random_.next_seed();
        return run;
    }

    // Plays a game of `run`'s seed, and keeps its frames, checkpoints and score in it. True at a
    // quit.
    bool play_game(store::Run& run) {
        bool quit = false;
        {
            obstacles::Random game_random(run.seed);
            play::Game game(platform_, assets_, game_random);
            game_ = &game;
            if (ghost_on_) {
                play_ghost(false);
            }
            while (!game.change_window && !quit) {
                if (watch_) {
                    watch_(game);
                }
                const std::uint64_t before = platform_.ticks();
                game.update(platform_.surface(), time_loop_);
                time_loop_ = static_cast<int>(std::min(platform_.ticks() - before, max_step_));
                platform_.pause(2);
                quit = take_events();
                if (!quit && (pressed_.pause > 0 || platform_.window_left())) {
                    quit = stay_paused(game);
                }
            }
            run.score = game.counter.value;
            run.frames = std::move(game.frames);
            run.checkpoints = std::move(game.checkpoints);
            game_ = nullptr;
        }
        ghost_.reset();
        ghost_run_.reset();
        ended();
        return quit;
    }

    // Plays the ghost along with the game under way, from the moment of play it has come to.
    // `asked` by G: then also a run that is simply not there is said.
    void play_ghost(bool asked) {
        const store::Run* run = hooks_.ghost_run;
        if (!run) {
            Best_run kept = best_run();
            if (!kept.run) {
                if (asked || !kept.detail.empty()) {
                    tell(kept);
                }
                return;
            }
            ghost_run_ = std::move(kept.run);
            run = &*ghost_run_;
        }
        ghost_.emplace(assets_, *run);
        game_->play_along(&*ghost_);
    }

    // A game paused by a key, or by the window left, stands still with a mark saying so, until
    // the player asks to go on: by a pause key, or, once a window left is back, also by SPACE or
    // any pad button, whose press the next frame still sees. No frame runs, and as the step is
    // measured around the frame alone, the time paused moves nothing. True at a quit.
    bool stay_paused(play::Game& game) {
        bool left = platform_.window_left();
        while (true) {
            game.display_paused(platform_.surface(),
                                screens::go_on_keys(platform_.controls(), left));
            platform_.wait_for_events(100);
            if (take_events()) {
                return true;
            }
            if (platform_.window_left()) {
                left = true;
            } else if (pressed_.pause > 0 || (left && pressed_.go_on > 0)) {
                return false;
            }
        }
    }

    // True at a quit.
    bool show_game_over(const store::Run& run) {
        bool quit = false;
        {
            obstacles::Counter score;
            score.value = run.score;
            screens::GameOver game_over(platform_, assets_, score, best_score_file_, &run);
            while (!game_over.change_window && !quit) {
                game_over.update(platform_.surface(), clock_, constants_);
                quit = take_events();
            }
        }
        ended();
        return quit;
    }

    // The run kept beside the best score, if it is the best score's and this version plays it: a
    // hand or another game may have changed either file, and an earlier version kept it. A run
    // that cannot serve stays on disk as it is.
    Best_run best_run(std::ostream& log = std::cerr) {
        std::string why;
        const std::filesystem::path file = store::best_run_beside(best_score_file_);
        std::optional<store::Run> run = store::read_run(file, why);
        if (!run) {
            return {std::nullopt,
                    why.empty() ? "no best run to show" : "your best run cannot be read", why};
        }
        const int best = store::Best_score(best_score_file_, log).value;
        if (run->score != best) {
            return {std::nullopt, "your best run is not your best score's",
                    "its score, " + std::to_string(run->score) + ", is not the best score, " +
                        std::to_string(best)};
        }
        if (const std::string cannot = unplayable(*run); !cannot.empty()) {
            return {std::nullopt,
                    std::string("your best run was kept by ") +
                        (run->rules < play::rules ? "an earlier" : "a later") + " version",
                    cannot};
        }
        return {std::move(run), {}, {}};
    }

    // Says why there is no run to show, on the screen and, in detail, on stderr.
    void tell(const Best_run& kept) {
        if (!kept.detail.empty()) {
            std::cerr << "updraft: " << store::best_run_beside(best_score_file_).string() << ": "
                      << kept.detail << '\n';
        }
        platform_.say(kept.said);
    }

    play::Platform& platform_;
    const obstacles::Assets& assets_;
    obstacles::Random& random_;
    const Play_watcher& watch_;
    const std::filesystem::path& best_score_file_;
    const Screen_hooks& hooks_;
    const obstacles::Constants constants_;
    play::Frame_clock clock_;
    const std::uint64_t max_step_;
    // How long the previous play frame took, up to the cap; the next one moves the world by that
    // much. It carries over from one game to the next.
    int time_loop_ = 0;
    // The presses in the events taken last.
    play::Press_counts pressed_;
    bool ghost_on_;
    // The run R on the title chose.
    std::optional<store::Run> to_replay_;
    // The game under way, and the ghost played along with it, of the best run or the hooks'.
    play::Game* game_ = nullptr;
    std::optional<store::Run> ghost_run_;
    std::optional<play::Ghost> ghost_;
};

} // namespace

Replayed replay_run(play::Platform& platform, const obstacles::Assets& assets,
                    const store::Run& run, bool paced,
                    const std::function<void(bool on)>& keep_sound) {
    const auto take = [&](play::Press_counts& pressed) {
        const bool quit = platform.done_with_game();
        pressed = platform.take_presses();
        answer_sound(platform, pressed, keep_sound);
        return quit;
    };
    return replay(platform, assets, run, paced, take);
}

void run_screens(play::Platform& platform, const obstacles::Assets& assets,
                 obstacles::Random& random, const Play_watcher& watch,
                 const std::filesystem::path& best_score_file, const Screen_hooks& hooks) {
    Screen_loop(platform, assets, random, watch, best_score_file, hooks).run();
}

} // namespace app

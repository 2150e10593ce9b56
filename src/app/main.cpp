/*
 * Turns the command line into an exit status. Arguments are checked first, so help, the version
 * and a refused run file are answered before any window opens. After that the settings, window,
 * assets, sound device and platform are built in turn, each from those before it, and either one
 * replay or the loop of screens runs on them. Exceptions thrown while building or playing end as a
 * message and status 1.
 */
#include "app/locations.h"
#include "app/screen_loop.h"
#include "gfx/load_error.h"
#include "machine/sdl_platform.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "os/os.h"
#include "play/effects.h"
#include "play/time_step.h"
#include "sound/device.h"
#include "store/run.h"
#include "store/settings.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The statuses promised here are the ones run_program returns, so a change to either needs the
// other.
constexpr std::string_view usage =
    R"(Usage: updraft [--help | --version | --replay FILE | --ghost FILE]

Updraft is a small arcade side-scroller: your character rides an updraft past waves of
rockets, walls, lasers and beams. Every obstacle passed scores a point; a touch ends the game.

Keys:
  SPACE             starts a game on the title screen; held in a game, the character rises
  Z                 goes back from the game-over screen to the title screen
  P or Escape       pauses a game, and goes on
  G                 shows or hides the ghost of the best game, flying along faint
  M                 turns sound off and on, on any screen
  F11 or Alt+Enter  fullscreen, and back to the window
On a gamepad, A, X, Y, a shoulder button or a trigger acts as SPACE, and B, Back or Start as Z;
in a game, Start pauses and goes on.
R on the title screen, or Back on a gamepad, plays again the game that set the best score; any
key but M, F11 and Alt+Enter ends it. Close the window to quit.

--replay FILE plays the run FILE again, as best_run.txt beside the best score keeps one, then
says its score; with SDL_VIDEODRIVER=dummy, without a window and as fast as it goes. It ends
with status 0 when the replay went as the run did, 1 when it went another way (it says where),
2 when FILE is no run this version plays, and 3 when a key or closing the window stopped it.
--ghost FILE plays games against the ghost of the run FILE (a friend's best_run.txt, say),
which is only read.
)";

// The file by the same rule as a game uses, or why there is none.
std::string best_score_line() {
    // The reason for an empty path goes to a string instead of stderr, so that it can become part
    // of the help text.
    std::ostringstream why;
    const std::filesystem::path file = os::own_best_score_file(why);
    if (file.empty()) {
        std::string line = why.str();
        // rfind from position 0 tests for the prefix alone; its 9 characters are dropped, so
        // "updraft: no folder" would read "no folder".
        return line.substr(line.rfind("updraft: ", 0) == 0 ? 9 : 0);
    }
    return "The best score is kept in " + file.string() + ",\nthe run that set it in " +
           store::best_run_beside(file).string() + ",\nthe sound and window choices in " +
           store::settings_file_beside(file).string() + "\n";
}

int run_program(int argc, char** argv) {
    const auto stop = [](int status, const std::string& why) {
        os::tell_player(os::Said::error, "updraft: " + why + "\n");
        return status;
    };
    // What the command line asked for cannot be done, or did not go as asked.
    const auto refuse = [](int status, const std::string& why) {
        os::tell_player(os::Said::command_line_error, "updraft: " + why + "\n");
        return status;
    };
    // The arguments understood are --help or --version alone, or --replay or --ghost and a file.
    const std::string_view first = argc > 1 ? argv[1] : "";
    const bool replay = first == "--replay";
    const bool with_ghost = first == "--ghost";
    // argc counts the program's name, so 3 means the option and one file.
    if ((replay || with_ghost) && argc != 3) {
        return refuse(2, std::string(first) + " takes one file (try 'updraft --help')");
    }
    for (int i = 1; i < argc && !replay && !with_ghost; ++i) {
        const std::string_view argument = argv[i];
        // A second argument is refused even when it is a known one: "--help --version" fails at i
        // = 2 and names --version. Past this loop, without --replay or --ghost, at most one
        // argument is left.
        if (i > 1 || (argument != "--help" && argument != "--version")) {
            return refuse(2, "unknown argument '" + std::string(argument) +
                                 "' (try 'updraft --help')");
        }
    }
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        os::tell_player(os::Said::asked_for, std::string(usage) + '\n' + best_score_line());
        return 0;
    }
    // With --help answered above and other words refused, a lone argument here can only be
    // --version.
    if (argc == 2) {
        os::tell_player(os::Said::asked_for, "updraft " UPDRAFT_VERSION "\n");
        return 0;
    }
    std::optional<store::Run> run;
    const std::string run_file = argc == 3 ? argv[2] : "";
    if (replay || with_ghost) {
        std::string why;
        run = store::read_run(run_file, why);
        // read_run leaves why empty when the file is simply not there, and fills it when the file
        // is there but cannot be read as a run.
        if (!run) {
            return refuse(2, run_file + ": " + (why.empty() ? "no such file" : why));
        }
        if (const std::string cannot = app::unplayable(*run); !cannot.empty()) {
            return refuse(2, run_file + ": " + cannot);
        }
    }
    // Before SDL opens anything.
    if (const std::string problem = os::secure_standard_streams(); !problem.empty()) {
        return stop(1, problem);
    }
    try {
        const obstacles::Constants constants;
        const std::filesystem::path data = app::own_data_directory();
        const std::filesystem::path best_score = os::own_best_score_file(std::cerr);
        // Declared before the window, which keeps a pointer to it, so that it is destroyed after
        // the window.
        store::Settings settings(store::settings_file_beside(best_score));
        machine::Sdl_window window(constants.width_window, constants.height_window, &settings);
        // Everything the game draws is read and checked before the first frame, so a bad file
        // stops the game here, with its name, rather than in the middle of a wave.
        const obstacles::Assets assets =
            obstacles::load_assets(*window.surface()->format, obstacles::Drawing::fast, data);
        // Images too small for any step to be tested are refused here too, as any bad image.
        play::max_time_step(constants, assets);
        window.set_icon(assets.icon);
        std::string no_sound;
        // A null device is no failure: the reason is printed and the game goes on in silence. The
        // device stays owned here; the platform gets only a plain pointer, null in that case, and
        // is declared later so that it goes first.
        const std::unique_ptr<sound::Device> sound =
            sound::Device::open(play::effect_recipes(), play::max_voices, no_sound);
        if (!sound) {
            std::cerr << "updraft: playing without sound: " << no_sound << '\n';
        }
        machine::Sdl_platform platform(window, sound.get());
        // Only the value "off" silences the game, whereas the ghost below needs the value "on" to
        // show.
        platform.set_sound_on(settings.get("sound") != "off", false);
        if (replay) {
            // Without a visible window nobody watches, so the platform's pauses are skipped and
            // the replay is also run unpaced.
            if (window.invisible()) {
                platform.skip_pauses();
            }
            const app::Replayed played =
                app::replay_run(platform, assets, *run, !window.invisible());
            const std::string score = std::to_string(played.score);
            // A replay cut short has no final result to compare, so it leaves with 3 before the
            // checks below. One that departed still prints the score it reached, then gives status
            // 1.
            if (played.end == app::Replayed::stopped || played.end == app::Replayed::quit) {
                os::tell_player(os::Said::asked_for, "replay: stopped at score " + score + "\n");
                return 3;
            }
            os::tell_player(os::Said::asked_for, "replay: score " + score + "\n");
            if (played.end == app::Replayed::departed) {
                return refuse(1, run_file + ": the replay goes another way " + played.departure);
            }
            return 0;
        }
        obstacles::Random random(machine::Sdl_platform::random_seed());
        app::Screen_hooks hooks;
        // The choices made by key are set in settings as they happen, and saved when a screen
        // ends. The lambdas hold settings by reference, which is sound because run_screens returns
        // before settings is destroyed.
        hooks.keep_sound = [&settings](bool on) { settings.set("sound", on ? "on" : "off"); };
        hooks.screen_ended = [&settings] { settings.save(); };
        hooks.ghost = settings.get("ghost") == "on";
        hooks.keep_ghost = [&settings](bool on) { settings.set("ghost", on ? "on" : "off"); };
        // This turns the ghost on whatever the kept setting says, without changing that setting.
        // The pointer leads into run, which is declared outside the try block and so outlives the
        // loop.
        if (with_ghost) {
            hooks.ghost = true;
            hooks.ghost_run = &*run;
        }
        // The empty watcher is tested before each call in play_game. The loop keeps references to
        // these arguments, and the temporary watcher lives until this call returns.
        app::run_screens(platform, assets, random, {}, best_score, hooks);
        return 0;
    } catch (const std::exception& error) {
        // The stack has been unwound by now, so the window and the sound device, if they were
        // made, are gone before the player is told why.
        return stop(1, error.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    // run_program has returned before os::ended gets the status, so everything it opened in its
    // own scope is already destroyed.
    return os::ended(run_program(argc, argv));
}

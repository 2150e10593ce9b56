// Records the runs of autopilot games, and plays runs again, for the corpus of runs that every
// build must play again the same way (tests/runs/). Every build of the game builds it: the
// desktop's, the tarball's, the Windows one and the web page's, so that each records runs of its
// own and plays again those of the others. It needs no display: it draws on a plain surface.
//
//   updraft-recorder DATA_DIR record OUT SEED STEPS GIVE_UP [PAUSE_EVERY]
//   updraft-recorder DATA_DIR replay FILE...
//
// `record` plays one game through the screen loop, its waves from SEED as the title screen's
// source of chance, steered by the autopilot until GIVE_UP waves are over, and writes its run to
// OUT. STEPS is a frame's length in ms, or LOW-HIGH for lengths as uneven as real frames', drawn
// from SEED. Every PAUSE_EVERY frames of play the game is paused a while, by P and by leaving the
// window in turn. `replay` plays each run again as fast as frames come and says, a line for each,
// its score or where it went another way; it ends with status 1 when any went another way, 2 when
// a file is no run this version plays.
#define SDL_MAIN_HANDLED
#include "app/screen_loop.h"
#include "autopilot.h"
#include "harness.h"
#include "obstacles/assets.h"
#include "play/game.h"
#include "store/run.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// A picture of the window's size and of the dummy window's format, with nothing to show it.
gfx::Surface_ptr picture() {
    gfx::Surface_ptr surface(
        SDL_CreateRGBSurfaceWithFormat(0, 1000, 600, 32, SDL_PIXELFORMAT_RGB888));
    if (!surface) {
        throw std::runtime_error(std::string("cannot make a picture: ") + SDL_GetError());
    }
    return surface;
}

// The frame lengths of a game: `low` to `high` ms, drawn by a rule of its own from `seed`.
class Steps {
public:
    Steps(std::uint64_t seed, int low, int high) : state_(seed * 2 + 1), low_(low), high_(high) {}
    int next() {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return low_ +
               static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(high_ - low_ + 1));
    }

private:
    std::uint64_t state_;
    int low_;
    int high_;
};

int record(const obstacles::Assets& assets, SDL_Surface* screen, const std::string& out,
           std::uint64_t seed, const std::string& steps, int give_up, int pause_every) {
    const std::size_t dash = steps.find('-');
    const int low = std::stoi(steps.substr(0, dash));
    const int high = dash == std::string::npos ? low : std::stoi(steps.substr(dash + 1));
    if (low < 2 || high < low || high > 100) {
        std::fprintf(stderr, "updraft-recorder: steps of %s ms: give 2 to 100\n", steps.c_str());
        return 2;
    }
    obstacles::Random random(seed);
    store::Run run;
    run.seed = obstacles::Random(seed).next_seed();
    run.version = UPDRAFT_VERSION;
    run.rules = play::rules;

    // The autopilot plans by the longest frame: planned by a shorter one, it is caught out by the
    // long frames among them.
    autopilot::Autoplay play(high);
    Steps lengths(seed, low, high);
    play.give_up_after = [give_up](int) { return give_up; };
    int frames = 0;
    autopilot::Pauses pauses(play);
    int paused = 0;
    bool kept = false;
    play.after_frame = [&](const play::Game& game) {
        if (kept) {
            return;
        }
        ++frames;
        // The next frame of play lasts the game's 1 ms pause and its present. Drawn once a frame
        // of play, not a present, so that a pause changes no frame's length.
        play.platform.present_cost = static_cast<std::uint64_t>(lengths.next() - 1);
        if (game.change_window) {
            run.score = game.counter.value;
            run.frames = game.frames;
            run.checkpoints = game.checkpoints;
            kept = true;
            play.platform.quit = true;
        } else if (pause_every > 0 && frames % pause_every == 0) {
            ++paused;
            pauses.pause(frames / pause_every % 2 == 1);
        }
    };
    play.run(screen, assets, random);
    if (!kept) {
        std::fprintf(stderr, "updraft-recorder: the game did not end\n");
        return 1;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << store::text_of(run);
    if (!file.flush()) {
        std::fprintf(stderr, "updraft-recorder: %s: cannot write\n", out.c_str());
        return 1;
    }
    std::printf("%s: score %d, %zu frames, %zu checkpoints, paused %d times for %zu waits\n",
                out.c_str(), run.score, run.frames.size(), run.checkpoints.size(), paused,
                play.platform.waits.size());
    return 0;
}

int replay(const obstacles::Assets& assets, SDL_Surface* screen,
           const std::vector<std::string>& files) {
    int status = 0;
    for (const std::string& file : files) {
        std::string why;
        const std::optional<store::Run> run = store::read_run(file, why);
        if (!run || !app::unplayable(*run).empty()) {
            std::printf("updraft-recorder: %s: %s\n", file.c_str(),
                        run ? app::unplayable(*run).c_str()
                            : (why.empty() ? "no such file" : why.c_str()));
            status = 2;
            continue;
        }
        harness::Scripted_platform silent;
        silent.screen = screen;
        const app::Replayed played = app::replay_run(silent, assets, *run, false);
        if (played.end == app::Replayed::finished) {
            std::printf("%s: replay: score %d\n", file.c_str(), played.score);
        } else {
            std::printf("updraft-recorder: %s: the replay goes another way %s\n", file.c_str(),
                        played.departure.c_str());
            status = status == 0 ? 1 : status;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool recording = args.size() >= 6 && args.size() <= 7 && args[1] == "record";
    const bool replaying = args.size() >= 3 && args[1] == "replay";
    if (!recording && !replaying) {
        std::fprintf(
            stderr, "usage: updraft-recorder DATA_DIR record OUT SEED STEPS GIVE_UP [PAUSE_EVERY]\n"
                    "       updraft-recorder DATA_DIR replay FILE...\n");
        return 2;
    }
    try {
        const gfx::Surface_ptr screen = picture();
        const obstacles::Assets assets =
            obstacles::load_assets(*screen->format, obstacles::Drawing::fast, args[0]);
        int status = 0;
        if (recording) {
            status = record(assets, screen.get(), args[2], std::stoull(args[3]), args[4],
                            std::stoi(args[5]), args.size() == 7 ? std::stoi(args[6]) : 0);
        } else {
            status = replay(assets, screen.get(), {args.begin() + 2, args.end()});
        }
        std::fflush(stdout);
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "updraft-recorder: %s\n", error.what());
        return 2;
    }
}

// Runs the real screen loop in a real window for a given number of seconds, so that a script can
// read this process's CPU time and the X server's beside it. `play` plays game after game (SPACE
// on the title screen, Z on the game-over screen) holding SPACE for 0.2 s every 0.4 s, a rhythm
// that keeps the character in the air but costs nothing to decide, unlike the test autopilot;
// `title` leaves the title screen standing. `bare` is the least an SDL program does with the
// game's subsystems and a window of the game's size: a filled surface presented 60 times a second,
// its memory to compare the game's with. Each prints its memory at the end: the peak and present
// resident set, and the proportional set, which counts a page shared with other processes (the
// libraries') by its share.

#include "scenes.h"

#include "app/screen_loop.h"
#include "machine/sdl_platform.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

class Steered_platform : public machine::Sdl_platform {
public:
    Steered_platform(machine::Sdl_window& window, bool play, std::uint64_t end_ms)
        : machine::Sdl_platform(window), play_(play), end_ms_(end_ms) {}

    // A play frame reads the keys just after the watcher has decided; every other reading is a
    // still screen's, which the autopilot leaves at once when it plays.
    play::Held_keys check_input() override {
        if (decided_) {
            decided_ = false;
            return {space_, false};
        }
        return {play_, play_};
    }
    bool done_with_game() override {
        machine::Sdl_platform::done_with_game();
        return SDL_GetTicks64() >= end_ms_;
    }
    void present(const gfx::Damage& damage) override {
        // When the frame is handed to the window.
        presents.push_back(SDL_GetPerformanceCounter());
        machine::Sdl_platform::present(damage);
    }
    void decide(bool space) {
        decided_ = true;
        space_ = space;
        ++play_frames;
    }

    long play_frames = 0;
    std::vector<std::uint64_t> presents;

private:
    bool play_;
    std::uint64_t end_ms_;
    bool decided_ = false;
    bool space_ = false;
};

// The lines of /proc/self/status and /proc/self/smaps_rollup that tell the memory.
void print_memory() {
    const auto print = [](const char* file,
                          std::initializer_list<std::pair<const char*, const char*>> fields) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            for (const auto& [field, name] : fields) {
                if (line.rfind(field, 0) == 0) {
                    std::printf("%s %ld\n", name, std::atol(line.c_str() + std::strlen(field)));
                }
            }
        }
    };
    print("/proc/self/status", {{"VmHWM:", "peak_rss_kb"}});
    print("/proc/self/smaps_rollup", {{"Rss:", "rss_kb"}, {"Pss:", "pss_kb"}});
}

void bare_window(int seconds) {
    // As the game asks: no OpenGL texture behind the window's surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) !=
        0) {
        throw std::runtime_error(SDL_GetError());
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1000, 600, 0);
    if (!window) {
        throw std::runtime_error(SDL_GetError());
    }
    const std::uint64_t end = SDL_GetTicks64() + 1000ULL * seconds;
    for (int frame = 0; SDL_GetTicks64() < end; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, frame % 256));
        SDL_UpdateWindowSurface(window);
        SDL_Delay(16);
    }
    print_memory();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    if ((what != "play" && what != "title" && what != "bare") || seconds <= 0) {
        std::cerr << "usage: updraft-cpu play|title|bare SECONDS\n";
        return 2;
    }
    try {
        if (what == "bare") {
            bare_window(seconds);
            return 0;
        }
        const obstacles::Constants constants;
        machine::Sdl_window window(constants.width_window, constants.height_window);
        const obstacles::Assets assets = obstacles::load_assets(
            *window.surface()->format, obstacles::Drawing::fast, UPDRAFT_GAME_DIR);
        bench::size_window_from_environment(window);
        Steered_platform platform(window, what == "play", SDL_GetTicks64() + 1000ULL * seconds);
        obstacles::Random random(1);
        // No best score is kept: the games played here are no player's, and the game's data
        // directory, which an install copies, must not gain a file.
        app::run_screens(
            platform, assets, random,
            [&](const play::Game&) { platform.decide(SDL_GetTicks64() / 200 % 2 == 0); }, {});
        std::printf("play_frames %ld\n", platform.play_frames);
        print_memory();
        // The spacing of the last 600 presented frames, on SDL's finest clock.
        const auto& at = platform.presents;
        if (what == "title" && at.size() > 600) {
            const double rate = static_cast<double>(SDL_GetPerformanceFrequency());
            double shortest = 1e9;
            for (std::size_t i = at.size() - 600; i < at.size(); ++i) {
                shortest = std::min(shortest, (at[i] - at[i - 1]) * 1000.0 / rate);
            }
            const double mean = (at.back() - at[at.size() - 601]) * 1000.0 / rate / 600;
            std::printf("title_gaps 600 shortest_ms %.3f mean_ms %.3f fps %.2f\n", shortest, mean,
                        1000.0 / mean);
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "updraft-cpu: " << error.what() << '\n';
        return 1;
    }
}

// Plays one whole game headless, as the game itself would run it (title, one game, game over),
// and prints the process's peak resident memory in kilobytes. Its own process, so that nothing
// but the game counts.

#include "app/screen_loop.h"
#include "machine/sdl_platform.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

// The real window and presentation; keys, clock and quit requests follow a script: SPACE on the
// title screen, no key during the game (the rockets find the character), and a close request a
// few frames into the game-over screen. Each frame takes 3 ms of the game's clock, and pauses
// take their time on the same clock without sleeping.
//
// The screens tell themselves apart by their calls: a play frame pauses right after reading the
// keys, a still screen drains the events right after reading them.
class Scripted_platform : public machine::Sdl_platform {
public:
    using machine::Sdl_platform::Sdl_platform;

    play::Held_keys check_input() override {
        last_ = Call::input;
        return {stage_ == Stage::title, false};
    }
    void pause(std::uint32_t ms) override {
        if (last_ == Call::input && stage_ == Stage::title) {
            stage_ = Stage::game;
        }
        last_ = Call::pause;
        now_ += ms;
    }
    bool done_with_game() override {
        if (last_ == Call::input && stage_ == Stage::game) {
            stage_ = Stage::game_over;
        }
        last_ = Call::drain;
        return (stage_ == Stage::game_over && ++over_frames_ > 10) || frames_ > frame_limit;
    }
    std::uint64_t ticks() override { return now_; }
    // The frame limiter's clock is the same one, in milliseconds.
    std::uint64_t fine_ticks() override { return now_; }
    std::uint64_t fine_rate() override { return 1000; }
    void pause_fine(std::uint64_t count) override { now_ += count; }
    void present(const gfx::Damage& damage) override {
        machine::Sdl_platform::present(damage);
        now_ += 3;
        ++frames_;
    }

    bool reached_game_over() const { return stage_ == Stage::game_over; }
    int frames() const { return frames_; }

private:
    enum class Stage { title, game, game_over };
    enum class Call { other, input, pause, drain };
    static constexpr int frame_limit = 1000000;
    Stage stage_ = Stage::title;
    Call last_ = Call::other;
    std::uint64_t now_ = 0;
    int frames_ = 0;
    int over_frames_ = 0;
};

} // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    namespace fs = std::filesystem;
    // The game-over screen keeps its best score in a scratch directory, not a player's.
    std::string scratch = (fs::temp_directory_path() / "updraft-rss-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::cerr << "updraft-rss: cannot make a scratch directory (" << std::strerror(errno)
                  << ")\n";
        return 1;
    }
    int status = 0;
    try {
        const obstacles::Constants constants;
        machine::Sdl_window window(constants.width_window, constants.height_window);
        const obstacles::Assets assets = obstacles::load_assets(
            *window.surface()->format, obstacles::Drawing::fast, UPDRAFT_GAME_DIR);
        Scripted_platform platform(window);
        obstacles::Random random(1);
        app::run_screens(platform, assets, random, {}, fs::path(scratch) / "best_score.txt");
        if (!platform.reached_game_over()) {
            throw std::runtime_error("the game did not end within the frame limit");
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::cout << "peak_rss_kb " << usage.ru_maxrss << "\nframes " << platform.frames() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "updraft-rss: " << error.what() << '\n';
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return status;
}

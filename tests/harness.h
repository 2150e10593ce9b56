#pragma once

// The headless test harness: SDL on its dummy video driver (real surfaces, real text), the
// game's assets loaded once from the game directory, and a platform whose keys, clock and quit
// requests a test scripts frame by frame.

#include "gfx/sdl_handles.h"
#include "machine/sdl_platform.h"
#include "obstacles/assets.h"
#include "play/platform.h"
#include "store/run.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harness {

struct Session {
    machine::Sdl_window window;
    obstacles::Assets assets;
    obstacles::Assets plain_assets;
};

// Opened on first use and kept for the whole test binary.
Session& session();
inline SDL_Surface* screen() {
    return session().window.surface();
}
inline const obstacles::Assets& assets() {
    return session().assets;
}

class Scripted_platform : public play::Platform {
public:
    play::Held_keys check_input() override { return held; }
    bool done_with_game() override;
    bool window_left() override { return left; }
    // Time passes while it waits.
    void wait_for_events(std::uint32_t ms) override {
        waits.push_back(ms);
        now += ms;
    }
    std::uint64_t ticks() override { return now; }
    void pause(std::uint32_t ms) override {
        pauses.push_back(ms);
        now += ms;
    }
    // The fine clock counts nanoseconds, on top of the millisecond clock `now`: a fine pause
    // carries whole milliseconds over into it.
    std::uint64_t fine_ticks() override { return now * 1'000'000 + fine_ns; }
    std::uint64_t fine_rate() override { return 1'000'000'000; }
    void pause_fine(std::uint64_t count) override;
    SDL_Surface* surface() override;
    // Held from one present to the next on the same surface, until lose_picture().
    bool surface_holds(const gfx::Damage& damage) override;
    void present(const gfx::Damage& damage) override;
    void lose_picture() { held_ = nullptr; }
    play::Press_counts take_presses() override { return std::exchange(presses, {}); }
    bool sound_works() override { return !no_sound_device; }
    play::Controls controls() override { return controls_in_use; }

    // Drawn on by the screen loop; the session's window surface unless set.
    SDL_Surface* screen = nullptr;
    // Keys held from now on.
    play::Held_keys held;
    // Milliseconds that pass while a frame is drawn, on top of the pauses.
    std::uint64_t present_cost = 0;
    // Nanoseconds the fine pause number `n` (from 1) sleeps beyond what it asks (less when
    // negative); none if unset.
    std::function<std::int64_t(int n)> fine_overshoot;
    // Called at every present, after the clock has moved, with what the frame says it changed.
    std::function<void(const gfx::Damage& damage)> on_present;
    // Asked instead of the platform's own answer to surface_holds(), if set.
    std::function<bool(const gfx::Damage& damage)> holds;
    // Called at every drain with the number of drains so far (from 1); it may change `held`, set
    // `quit` or move the clock.
    std::function<void(int drains)> on_drain;
    bool quit = false;
    // Presses not yet taken.
    play::Press_counts presses;
    bool no_sound_device = false;
    // What the player plays with, as the screens name it.
    play::Controls controls_in_use;
    // The player has left the window.
    bool left = false;

    std::uint64_t now = 0;
    std::uint64_t fine_ns = 0; // below the millisecond
    int drains = 0;
    int fine_pauses = 0;
    std::vector<std::uint32_t> pauses;
    std::vector<std::uint32_t> waits;
    std::vector<std::uint64_t> present_times;
    // On the fine clock, when each frame was handed over, before its present cost.
    std::vector<std::uint64_t> present_fine_times;
    // Every cue sounded, with the frame it sounded in: the number of drains before it.
    struct Heard {
        std::size_t frame;
        play::Cue cue;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    // Each switch of sound, on (true) or off.
    std::vector<bool> switches;

protected:
    void sound(play::Cue cue) override { heard.push_back({static_cast<std::size_t>(drains), cue}); }
    void switched(bool on) override { switches.push_back(on); }

private:
    const gfx::Damage* held_ = nullptr;
    SDL_Surface* held_on_ = nullptr;
};

// The colour of one pixel of a surface.
SDL_Color colour_at(SDL_Surface* surface, int x, int y);
inline bool same_rgb(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
// "(x, y, w x h)", for messages.
std::string text_of(const SDL_Rect& r);
// A copy of the surface's pixels, to compare later.
std::vector<std::uint8_t> snapshot(SDL_Surface* surface);
// What a window of `w` × `h` is to show of `picture`: the picture scaled whole, black around it.
gfx::Surface_ptr scaled_whole(SDL_Surface* picture, int w, int h);

// A fresh directory under the system's temporary directory, removed with the object.
class Scratch_dir {
public:
    Scratch_dir();
    ~Scratch_dir();
    Scratch_dir(const Scratch_dir&) = delete;
    Scratch_dir& operator=(const Scratch_dir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Makes a fresh scratch directory the working directory for the object's life, for code that
// reads and writes files relative to it; the previous working directory comes back afterwards.
// Opens the session first.
class In_scratch_dir {
public:
    In_scratch_dir();
    ~In_scratch_dir();
    In_scratch_dir(const In_scratch_dir&) = delete;
    In_scratch_dir& operator=(const In_scratch_dir&) = delete;
    const std::string& path() const { return dir_.path(); }

private:
    std::string previous_;
    Scratch_dir dir_;
};

struct Run_result {
    int exit_status; // -1 when the process ended by a signal
    int signal;
    std::string err;
    std::string out;
    // What the game left in its working directory and in its player's data directory.
    std::vector<std::string> left_behind;
};

// A copy of the built game laid out as an install prefix in a scratch directory: the binary at
// <prefix>/<bindir>/updraft and its data in data(). The binary is a copy, not a link, because the
// game finds its data from its own path with every link resolved.
class Game_copy {
public:
    Game_copy();
    const std::string& prefix() const { return prefix_.path(); }
    std::string binary() const;
    std::string data() const;

private:
    Scratch_dir prefix_;
};

// Runs the game in a fresh working directory with the given video driver (none: no display at
// all, and no XDG_RUNTIME_DIR), its player's data directory (XDG_DATA_HOME) in a scratch
// directory too, and collects its stdout and stderr.
// `prepare` may fill the working directory first. `command` is the game's binary or a link to it.
Run_result run_game(const std::string& command, int timeout_seconds = 20,
                    const char* video_driver = "dummy",
                    const std::function<void(const std::string& working_dir)>& prepare = {},
                    const std::vector<std::string>& arguments = {});
inline Run_result
run_game(const Game_copy& game, int timeout_seconds = 20, const char* video_driver = "dummy",
         const std::function<void(const std::string& working_dir)>& prepare = {}) {
    return run_game(game.binary(), timeout_seconds, video_driver, prepare);
}
// The game given these arguments, with no display.
inline Run_result run_game_with(const Game_copy& game, const std::vector<std::string>& arguments) {
    return run_game(game.binary(), 20, nullptr, {}, arguments);
}

// The whole content of a file, empty when it cannot be read.
std::string content_of(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// A valid 24-bit BMP of the given size, all one colour.
std::string bmp_bytes(int w, int h);
// A 2 x 2 BMP whose 40-byte header claims w x h pixels (a negative h means rows run top down).
std::string bmp_bytes_claiming(std::int32_t w, std::int32_t h);

// The run that a game from `seed`, its steps and keys those of `frames`, leaves as the screen loop
// keeps it: cut at the game's end, with its score, rules and checkpoints.
store::Run played_run(std::uint64_t seed, const std::vector<store::Run_frame>& frames);

} // namespace harness

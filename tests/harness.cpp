/*
 * Opens one shared window with two sets of assets, and stands in for the platform with a scripted
 * clock, keys and window, so that a test decides what the game sees and when. The screen loop's
 * calls come back through hooks the test may set: one at each drain, one at each present. Other
 * helpers turn surfaces into comparable bytes, keep files in scratch directories that are removed
 * afterwards, build BMP files in memory, and run the real binary in a child process.
 */
#include "harness.h"

#include "gfx/scaled_view.h"
#include "play/game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

// The first call opens the window and loads the assets, and later calls return the same session.
// It is never deleted, so references into it stay valid until the process ends.
Session& session() {
    static Session* opened = [] {
        // The last argument 0 leaves a driver already set in the environment alone; the dummy one
        // is only the default.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        auto* s = new Session{machine::Sdl_window(1000, 600), {}, {}};
        const SDL_PixelFormat& format = *s->window.surface()->format;
        s->assets = obstacles::load_assets(format, obstacles::Drawing::fast);
        s->plain_assets = obstacles::load_assets(format, obstacles::Drawing::plain);
        return s;
    }();
    return *opened;
}

// Drains count from 1. The hook runs before `quit` is read, so a script that sets it at drain 9
// ends the loop at that same drain.
bool Scripted_platform::done_with_game() {
    ++drains;
    if (on_drain) {
        on_drain(drains);
    }
    return quit;
}

void Scripted_platform::pause_fine(std::uint64_t count) {
    ++fine_pauses;
    // An overshoot may be negative; the sum is then held at zero, so the clock never runs
    // backwards.
    const std::int64_t slept =
        static_cast<std::int64_t>(count) + (fine_overshoot ? fine_overshoot(fine_pauses) : 0);
    fine_ns += static_cast<std::uint64_t>(std::max<std::int64_t>(slept, 0));
    // Whole milliseconds move to `now` and the rest is carried over: with 700,000 ns left, a pause
    // of 600,000 adds 1 ms and leaves 300,000.
    now += fine_ns / 1'000'000;
    fine_ns %= 1'000'000;
}

SDL_Surface* Scripted_platform::surface() {
    return screen ? screen : harness::screen();
}

bool Scripted_platform::surface_holds(const gfx::Damage& damage) {
    if (holds) {
        return holds(damage);
    }
    // Compares the address of the damage, not its content: the window holds only what was last
    // presented, from the same object and on the same surface.
    return &damage == held_ && surface() == held_on_;
}

void Scripted_platform::present(const gfx::Damage& damage) {
    held_ = &damage;
    held_on_ = surface();
    // The fine time is taken before the cost of presenting is added, the one in `present_times`
    // after it.
    present_fine_times.push_back(fine_ticks());
    now += present_cost;
    present_times.push_back(now);
    if (on_present) {
        on_present(damage);
    }
}

SDL_Color colour_at(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    // Starts at zero because a format of fewer than four bytes a pixel fills only part of it.
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    SDL_Color colour{0, 0, 0, 255};
    SDL_GetRGB(pixel, surface->format, &colour.r, &colour.g, &colour.b);
    return colour;
}

std::string text_of(const SDL_Rect& r) {
    // Appended, not added up: GCC 12 takes "(" + std::string for an overlapping copy.
    std::string text = "(";
    text.append(std::to_string(r.x)).append(", ").append(std::to_string(r.y)).append(", ");
    return text.append(std::to_string(r.w)).append(" x ").append(std::to_string(r.h)).append(")");
}

gfx::Surface_ptr scaled_whole(SDL_Surface* picture, int w, int h) {
    gfx::Surface_ptr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, picture->format->BitsPerPixel,
                                                        picture->format->format));
    // The view may cover less than the whole output; what lies outside `shown()` stays black.
    SDL_FillRect(out.get(), nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    const gfx::Scaled_view view(picture->w, picture->h, w, h);
    const SDL_Rect& s = view.shown();
    view.scale(*picture, s,
               static_cast<char*>(out->pixels) + s.y * out->pitch +
                   s.x * out->format->BytesPerPixel,
               out->pitch);
    return out;
}

std::vector<std::uint8_t> snapshot(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    std::vector<std::uint8_t> copy;
    // Rows are copied without the padding that `pitch` may include, so byte i belongs to pixel i /
    // BytesPerPixel, counted row by row.
    const int row_bytes = surface->w * surface->format->BytesPerPixel;
    copy.reserve(static_cast<std::size_t>(row_bytes) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
        copy.insert(copy.end(), pixels + y * surface->pitch,
                    pixels + y * surface->pitch + row_bytes);
    }
    SDL_UnlockSurface(surface);
    return copy;
}

Scratch_dir::Scratch_dir() {
    // mkdtemp writes the name it chose over the X's, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "updraft-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
}

Scratch_dir::~Scratch_dir() {
    std::error_code ignored;
    // A directory whose permissions a test took away could not be emptied otherwise. Errors are
    // ignored, since a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

In_scratch_dir::In_scratch_dir() : previous_(std::filesystem::current_path().string()) {
    // The assets are read from the game directory, so they must be loaded before leaving it.
    session();
    std::filesystem::current_path(dir_.path());
}

In_scratch_dir::~In_scratch_dir() {
    std::error_code ignored;
    // Runs before the members are destroyed, so the process has left the scratch directory by the
    // time `dir_` goes.
    std::filesystem::current_path(previous_, ignored);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string bmp_bytes(int w, int h) {
    // BMP rows are padded to a multiple of four bytes: a width of 2 takes 6 bytes, rounded up to
    // 8, so a 2 x 2 image is 54 + 16 = 70 bytes.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string out;
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "BM";
    u32(static_cast<std::uint32_t>(54 + row * h));
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(w));
    u32(static_cast<std::uint32_t>(h));
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i) {
        u32(0);
    }
    out.append(static_cast<std::size_t>(row) * h, '\x40');
    return out;
}

// Only the width and height fields, at bytes 18 and 22, are overwritten; the file keeps its 70
// bytes, whatever size it claims.
std::string bmp_bytes_claiming(std::int32_t w, std::int32_t h) {
    std::string out = bmp_bytes(2, 2);
    out.replace(18, 4, reinterpret_cast<const char*>(&w), 4);
    out.replace(22, 4, reinterpret_cast<const char*>(&h), 4);
    return out;
}

Game_copy::Game_copy() {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(binary()).parent_path());
    fs::copy_file(UPDRAFT_GAME_BINARY, binary());
    fs::create_directories(data());
    fs::copy(UPDRAFT_GAME_DIR, data(), fs::copy_options::recursive);
}

std::string Game_copy::binary() const {
    return prefix() + "/" UPDRAFT_BINDIR "/updraft";
}

std::string Game_copy::data() const {
    return prefix() + "/" UPDRAFT_DATA_DIR;
}

// The child changes directory before execv, so a relative `command` would be looked up from the
// working directory. `prepare` runs in the parent, before the fork.
Run_result run_game(const std::string& command, int timeout_seconds, const char* video_driver,
                    const std::function<void(const std::string& working_dir)>& prepare,
                    const std::vector<std::string>& arguments) {
    namespace fs = std::filesystem;
    const Scratch_dir work;
    const std::string err_path = work.path() + "/stderr";
    const std::string out_path = work.path() + "/stdout";
    const std::string working_dir = work.path() + "/working";
    const std::string data_home = work.path() + "/data-home";
    fs::create_directory(working_dir);
    if (prepare) {
        prepare(working_dir);
    }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(working_dir.c_str()) != 0) {
            // Ends the child at once, without running the exit handlers and destructors it shares
            // with the test process; 127 also reports a failed execv.
            _exit(127);
        }
        FILE* err = std::freopen(err_path.c_str(), "w", stderr);
        FILE* out = std::freopen(out_path.c_str(), "w", stdout);
        (void)err;
        (void)out;
        if (video_driver) {
            setenv("SDL_VIDEODRIVER", video_driver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            // As over ssh without a login session; Wayland's client library, if started, would
            // complain of it on stderr.
            unsetenv("XDG_RUNTIME_DIR");
        }
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        // The alarm outlives execv, so a game that runs too long is ended by SIGALRM, unless it
        // handles that, and shows up in `result.signal`.
        alarm(static_cast<unsigned>(timeout_seconds));
        std::vector<char*> argv{const_cast<char*>(command.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(command.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The output is read here because `work` is deleted on return. An exit status of -1 means that
    // a signal ended the game.
    Run_result result{-1, 0, content_of(err_path), content_of(out_path), {}};
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else {
        result.signal = WTERMSIG(status);
    }
    for (const std::string& dir : {working_dir, data_home}) {
        std::error_code ignored;
        // The data home is not created beforehand; if the game made none, the iterator is simply
        // at its end.
        for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
            result.left_behind.push_back(entry.path().string());
        }
    }
    return result;
}

// Plays the given keys and steps in a real game without a surface. Play stops once the game asks
// for another screen, so the run's frames come from the game and may be fewer than those passed
// in.
store::Run played_run(std::uint64_t seed, const std::vector<store::Run_frame>& frames) {
    Scripted_platform platform;
    obstacles::Random random(seed);
    play::Game game(platform, assets(), random);
    for (std::size_t i = 0; i < frames.size() && !game.change_window; ++i) {
        platform.held.space = frames[i].space;
        game.update(nullptr, frames[i].step);
    }
    store::Run run;
    run.seed = seed;
    run.score = game.counter.value;
    run.version = "1.0.0";
    run.rules = play::rules;
    run.frames = game.frames;
    run.checkpoints = game.checkpoints;
    return run;
}

} // namespace harness

// The harness's scratch directories, files and the game run as a process of its own: POSIX
// calls, for the Linux test programs.
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

// mkdtemp replaces the six X's in place, so it needs a writable string and `pattern` holds the
// real name afterwards.
Scratch_dir::Scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "updraft-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
}

// Errors go to `ignored`, since a destructor must not throw. The owner's permissions come back
// first because entries of a directory without write and search permission cannot be removed; only
// the top directory gets them.
Scratch_dir::~Scratch_dir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// `previous_` is declared before `dir_`, so it is set first. On destruction the body changes back
// before `dir_` is destroyed, so the directory is no longer the working one when it is removed.
In_scratch_dir::In_scratch_dir() : previous_(std::filesystem::current_path().string()) {
    // The assets are read from the game directory, so they must be loaded before leaving it.
    session();
    std::filesystem::current_path(dir_.path());
}

In_scratch_dir::~In_scratch_dir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Rows are padded to a multiple of 4 bytes: at w = 2, 6 bytes become 8, and a 2 x 2 picture takes
// 54 + 8 * 2 = 70 bytes. Integers are appended in the machine's own byte order, which is BMP's on
// a little-endian machine.
std::string bmp_bytes(int w, int h) {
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
    // These 24 bytes complete the 40-byte header after the 16 written from its size field on.
    for (int i = 0; i < 6; ++i) {
        u32(0);
    }
    out.append(static_cast<std::size_t>(row) * h, '\x40');
    return out;
}

std::string bmp_bytes_claiming(std::int32_t w, std::int32_t h) {
    std::string out = bmp_bytes(2, 2);
    // Width and height sit at offsets 18 and 22, after the 14-byte file header and the 4-byte
    // header size. The file keeps its 70 bytes whatever it claims.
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

Run_result run_game(const std::string& command, int timeout_seconds, const char* video_driver,
                    const std::function<void(const std::string& working_dir)>& prepare,
                    const std::vector<std::string>& arguments) {
    namespace fs = std::filesystem;
    // Lives until the return, so everything must be read out of it before then.
    const Scratch_dir work;
    // The captured streams lie beside the working directory, so they never show up in
    // `left_behind`.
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
            // _exit skips the destructors and exit handlers the child shares with the test
            // process; `work` must be removed by the parent alone.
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
        // A pending alarm survives execv. Unless the program handles SIGALRM, running out of time
        // ends it by that signal, giving exit_status -1 and signal SIGALRM.
        alarm(static_cast<unsigned>(timeout_seconds));
        std::vector<char*> argv{const_cast<char*>(command.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(command.c_str(), argv.data());
        // Reached only if execv fails, so 127 also stands for a command that could not be started.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Run_result result{-1, 0, content_of(err_path), content_of(out_path), {}};
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else {
        result.signal = WTERMSIG(status);
    }
    // Files that `prepare` made are listed too if still there. `data_home` is not created here; if
    // the game did not make it, the error code turns the iterator into an end iterator and nothing
    // is added.
    for (const std::string& dir : {working_dir, data_home}) {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
            result.left_behind.push_back(entry.path().string());
        }
    }
    return result;
}

} // namespace harness

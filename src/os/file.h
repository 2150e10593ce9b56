#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The file operations a small file of the player's own needs to be read safely and replaced
// whole, on each system with its own means: os/posix/file.cpp, os/windows/file.cpp.
namespace os {

// What stands at a path, and for a regular file the start of what it holds.
struct Found_file {
    enum Kind { missing, regular, not_regular, unreadable };
    Kind kind = missing;
    // unreadable: what stopped the read.
    std::error_code error;
    // not_regular: what it is instead, in words.
    std::string_view what;
    // regular: at most the limit given, plus one byte, so that a longer file shows as such.
    std::string text;
    // regular: what a replacement keeps of it, where the system has it (POSIX: mode and owner).
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// Follows links. Nothing but a regular file is opened: opening a device may have effects of its
// own, and reading one may never end. A path that leads through a file, where a directory should
// be, names nothing, as a missing file does.
Found_file read_regular_file(const std::filesystem::path& path, std::size_t limit);

// Follows the symbolic links from `path` to the name of the file they lead to, which may not
// exist yet; where the system has no links of its own, `path` stays as it is.
std::error_code follow_links(std::filesystem::path& path);

// Makes the directory that will hold `file`, and its parents, where missing; private to this
// user, as a per-user data directory should be.
std::error_code make_directory_for(const std::filesystem::path& file);

// Two games saving one file take turns: each reads, compares and replaces while it holds this.
// Nothing of it outlives its holder, so none can go stale. The wait is bounded, because a game
// stopped (Ctrl+Z) while it holds the lock must not freeze this one: after it, held() is false
// and the save goes ahead unlocked.
class Save_lock {
public:
    explicit Save_lock(const std::filesystem::path& file);
    Save_lock(const Save_lock&) = delete;
    Save_lock& operator=(const Save_lock&) = delete;
    ~Save_lock();

    // Whether this game holds it: then no other game that takes it is saving.
    bool held() const { return held_; }
    // Lets it go, saying whether what was written under it is kept: empty if it is, otherwise
    // why not (the web page's storage refused it).
    std::string release();

private:
    std::intptr_t handle_;
    bool held_ = false;
    bool released_ = false;
};

// The running game's process id, and whether a process of that id may still run: false only when
// none surely does.
std::uint64_t process_id();
bool process_exists(std::uint64_t id);

// Writes `bytes` to `temporary`, beside `file`, and moves it over `file` in one step, so that a
// crash or a full disk leaves either the old file or the new one, never a part. The new file
// takes what `old` says of the one it replaces. A temporary that could not take the file's place
// is removed.
std::error_code replace_file(const std::filesystem::path& file,
                             const std::filesystem::path& temporary, std::string_view bytes,
                             const Found_file& old);

} // namespace os

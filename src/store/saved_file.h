#pragma once

#include "os/file.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// `text` without the white space (any of `blanks`) at either end.
std::string_view trim(std::string_view text, std::string_view blanks);

// A small file of the player's as read at start.
struct Read_file {
    // Its bytes, when it is a regular file of at most the limit; none otherwise.
    std::optional<std::string> text;
    // It exists but could not be read: it may hold what this user cannot see, and is never to be
    // replaced.
    bool unreadable = false;
    // What the player reads after the path when there is no text but for a missing file: why,
    // then `then`, what the game does instead.
    std::string problem;
};

// Reads the file at `path`, at most `limit` bytes of it, only if it is a regular file (directly
// or through links). `what` names what the file holds for the player ("a best score"). May throw
// std::bad_alloc and the filesystem's errors.
Read_file read_saved_file(const std::filesystem::path& path, std::size_t limit,
                          std::string_view what, std::string_view then);

// What a save makes of the file as it stands now, read under the save lock: the bytes to write
// in its place, or nothing to leave it as it is.
using Next_text = std::function<std::optional<std::string>(const os::Found_file& now)>;

// Replaces the small file of the player's that `path` names (the file a link leads to), reading
// at most `limit` bytes of it first: while it holds the save lock it removes what games killed
// while saving left beside it. Nothing but a regular or missing file is replaced, and a file
// that cannot be read is left as it is. Returns nothing when saved or left by choice, otherwise
// what the player reads after the path: "could not save the <what> (...)". May throw
// std::bad_alloc and the filesystem's errors.
//
// Unless `lock` is false (the caller holds the save lock), it takes the save lock for the
// save; once the file is replaced, `then`, if any, runs before the lock is let go, so that what
// it saves beside the file is saved with it, as one save.
std::string save_file(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                      const Next_text& next, bool lock = true,
                      const std::function<void()>& then = {});

} // namespace store

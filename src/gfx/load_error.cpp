/*
 * Turns the outcome of reading a file into either its text, moved out to the caller, or a
 * Load_error that starts with the path and gives the reason in brackets.
 */
#include "gfx/load_error.h"

#include "os/file.h"

namespace gfx {

std::string read_file(const std::filesystem::path& path, std::size_t limit) {
    os::Found_file found = os::read_regular_file(path, limit);
    switch (found.kind) {
    case os::Found_file::missing:
    case os::Found_file::unreadable:
        throw Load_error(path.string() + ": cannot open (" + found.error.message() + ")");
    case os::Found_file::not_regular:
        throw Load_error(path.string() + ": not a regular file (" + std::string(found.what) + ")");
    case os::Found_file::regular:
        break;
    }
    return std::move(found.text);
}

} // namespace gfx

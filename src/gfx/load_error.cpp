#include "gfx/load_error.h"

#include <filesystem>
#include <system_error>

namespace gfx {

namespace {

std::string kind_of(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory:
        return "a directory";
    case file_type::fifo:
        return "a FIFO";
    case file_type::block:
    case file_type::character:
        return "a device";
    case file_type::socket:
        return "a socket";
    default:
        return "an unknown kind of file";
    }
}

} // namespace

void expect_regular_file(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        throw Load_error(path + ": cannot open (" + error.message() + ")");
    }
    if (status.type() != std::filesystem::file_type::regular) {
        throw Load_error(path + ": not a regular file (" + kind_of(status.type()) + ")");
    }
}

} // namespace gfx

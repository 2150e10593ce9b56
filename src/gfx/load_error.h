#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace gfx {

// A file the game needs is missing or unusable. The message names the file and says what is
// wrong, so the entry point can print it as it stands.
class Load_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What `path` holds, read whole if it is no longer than `limit` bytes; one byte more when it is
// longer, so that the caller can say so. Only a regular file is read, as a FIFO would wait for a
// writer and a device may never end. Throws Load_error naming the file.
std::string read_file(const std::filesystem::path& path, std::size_t limit);

} // namespace gfx

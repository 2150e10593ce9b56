#pragma once

#include <filesystem>

// Where the installed game finds its data: at a fixed path relative to its own binary, so one rule
// serves the build tree, any install prefix and a staging tree. Nothing is read from the working
// directory.
namespace app {

// The path from the binary's directory to the data directory, fixed when the game is configured.
extern const char* const data_from_binary;

// `binary` is the game's executable with every symlink resolved.
std::filesystem::path data_directory(const std::filesystem::path& binary,
                                     const std::filesystem::path& relative = data_from_binary);

// The data directory of the running game; throws std::runtime_error when its own executable
// cannot be found.
std::filesystem::path own_data_directory();

} // namespace app

#pragma once

#include <cstddef>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

// No more than this is read of the settings file: its few lines are far shorter.
inline constexpr std::size_t max_settings_bytes = 4096;

// settings.txt in the directory of the best score file; empty for an empty path.
std::filesystem::path settings_file_beside(const std::filesystem::path& best_score_file);

// The player's choices that outlive a game, one `key=value` a line, kept by the best score's
// rules: only a regular file is read, and no more than max_settings_bytes of it; a save replaces
// the file in one step, changing only the line of the key it sets; a file that cannot be read is
// never replaced.
class Settings {
public:
    // Never throws: a missing file holds no settings, a bad one none with one line on log. An
    // empty `file` keeps nothing.
    explicit Settings(std::filesystem::path file, std::ostream& log = std::cerr);

    // Saves what is not saved yet.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    std::optional<std::string> get(std::string_view key) const;
    // Sets the key (a name of letters, digits, '_' and '-'; the value on one line), to be saved
    // at the next save(): a save takes the save lock and waits for the disk, which no frame can
    // afford.
    void set(std::string_view key, std::string_view value);
    // Writes the keys set since the last save, if any; a failure is logged, never thrown. The
    // save reads the file again first, so what another game set there since, under other keys,
    // stays.
    void save();

private:
    using Lines = std::vector<std::pair<std::string, std::string>>;
    void report(std::string_view first, std::string_view second = {});

    std::filesystem::path path_;
    std::string shown_path_;
    std::ostream& log_;
    // The file exists but could not be read: it may hold choices this user cannot see.
    bool unreadable_ = false;
    Lines lines_;
    // Set since the last save.
    std::vector<std::string> unsaved_;
};

} // namespace store

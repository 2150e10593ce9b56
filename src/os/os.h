#pragma once

#include <filesystem>
#include <ostream>
#include <string>

// What differs from one operating system to the next, behind the same calls on each: one source
// file per system under os/ defines them (os/linux/os.cpp, os/windows/os.cpp, os/web/os.cpp for
// the web page).
namespace os {

// The running game's executable, every symbolic link resolved; throws std::runtime_error, naming
// what failed, when it cannot be found.
std::filesystem::path own_executable();

// The file that keeps this player's best score, by the system's rule for per-user application
// data. Empty when there is none, with one line on `log` saying that the best score will not be
// saved.
std::filesystem::path own_best_score_file(std::ostream& log);

// Makes the standard streams safe to write to before anything else is opened. Returns what went
// wrong, in words, or nothing.
std::string secure_standard_streams();

// Asks the system to end the game's short sleeps on time rather than late.
void wake_sleeps_on_time();

// Sleeps at least `seconds`, giving the processor back meanwhile (in a browser, the page too).
void sleep_for(double seconds);

// Gives whatever else waits for the processor (in a browser, the page) its turn, briefly.
void yield();

// Why no window can be shown at all, in words, when the system tells before anything is tried
// (no display named); nothing otherwise.
std::string missing_display();

// Keeps the system's sound libraries from writing to stderr when no sound device opens (ALSA
// writes several lines); the game says why in one line of its own.
void quiet_sound_libraries();

} // namespace os

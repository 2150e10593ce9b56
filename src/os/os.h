#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

// What differs from one operating system to the next, behind the same calls on each. Each
// system's folder under os/ defines its own (linux/, windows/, web/ for the web page); what some
// of them share has a folder named for what it holds (posix/, xdg/, std/), and
// os/CMakeLists.txt says which system builds which.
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

// What the game says to the player itself: the usage, the version or a replay's score asked for
// (on stdout), what is wrong with what the command line asked for, or the one line saying why the
// game stops (both on stderr). Where a program started from the desktop has no stream that anyone
// reads (Windows), the parent's console takes the text when there is one, and a box of the
// system's shows it when there is none; an error of either kind is shown in a box there in any
// case. On Linux the game stopping is also shown in a box when stderr is not a terminal, a display
// is named and SDL_VIDEODRIVER leaves it one (unset, or naming x11 or wayland): started from a
// menu, stderr goes to a log or nowhere. What the command line got wrong never comes in a box
// there: the player typed it, and reads the answer where they typed it.
enum class Said { asked_for, command_line_error, error };
void tell_player(Said said, std::string_view text);

// Why no window can be shown at all, in words, when the system tells before anything is tried
// (no display named); nothing otherwise.
std::string missing_display();

// Keeps the system's sound libraries from writing to stderr when no sound device opens (ALSA
// writes several lines); the game says why in one line of its own.
void quiet_sound_libraries();

// Whether the system has found that the sound device the game opened will never play: a browser
// whose audio never runs. It may find it only after the game has started, so ask again each
// frame. The desktop's systems say so at the open, and never here.
bool sound_refused();

// What a web page around the game's canvas gives the player beside the keys, for the game to
// name: a Fullscreen button, as the page keeps F11 for itself, and buttons for a touch screen,
// which a finger pressed last rather than a keyboard's keys. Neither elsewhere.
struct Page_controls {
    bool fullscreen_button = false;
    bool touched = false;
};
Page_controls page_controls();

// The status main returns, given back as it is. A web page hears of it: there the runtime lives
// on after main, and emscripten reports no return of a main that has slept.
int ended(int status);

} // namespace os

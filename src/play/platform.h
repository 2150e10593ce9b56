#pragma once

#include "gfx/damage.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

namespace play {

// What a frame changed that the player hears: the screens tell the platform, which sounds it.
enum class Cue { start, point, warning, launch, charge, firing, hit, game_over, new_best };
inline constexpr int cue_count = 9;

// What the mark in the top-right corner says was just switched: the sound (on, off, or no device),
// or the ghost.
enum class Mark { sound, ghost_on, ghost_off };

// How many times the keys that do something of their own beside the held keys were pressed.
struct Press_counts {
    // M, which switches sound.
    int sound = 0;
    // P, Escape or a pad's Start, which pause a game and go on with it.
    int pause = 0;
    // SPACE or a pad's other buttons, which also go on with a game paused by leaving its window.
    int go_on = 0;
    // R or a pad's Back, which on the title play the best run again.
    int replay = 0;
    // Any key but M, F11, Alt+Enter and the modifiers, and any pad button: what ends a replay.
    int key = 0;
    // G, which shows and hides the ghost of the best run.
    int ghost = 0;
};

// What the player plays with, so that the screens name its own keys or buttons.
struct Controls {
    // The keyboard, a pad (its buttons were pressed last), or the buttons of a web page's touch
    // screen.
    enum Kind { keyboard, pad, touch } kind = keyboard;
    // A web page's Fullscreen button stands for F11, which the page keeps for itself.
    bool fullscreen_button = false;
};

// Which of the game's two keys are held down right now.
struct Held_keys {
    bool space = false;
    bool z = false;
};

// Everything the screens need from the machine: keys, quit requests, the clocks, pauses, and the
// surface to draw on and showing it. The real one talks to SDL; a test scripts it frame by frame.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Held_keys check_input() = 0;
    // Takes every pending event; true if any of them asked to close the window.
    virtual bool done_with_game() = 0;
    // Whether the player has left the window, as the events done_with_game() took tell: it has
    // lost the keyboard focus, or it is minimised or hidden.
    virtual bool window_left() = 0;
    // Sleeps until an event is pending, or at most `ms`.
    virtual void wait_for_events(std::uint32_t ms) = 0;
    // Milliseconds since start.
    virtual std::uint64_t ticks() = 0;
    virtual void pause(std::uint32_t ms) = 0;
    // A finer clock, for holding a frame rate: fine_rate() of its counts make a second.
    virtual std::uint64_t fine_ticks() = 0;
    virtual std::uint64_t fine_rate() = 0;
    // Sleeps at least `count` counts of the fine clock.
    virtual void pause_fine(std::uint64_t count) = 0;

    // Where the next frame is drawn: the game's whole picture, of the game's own size whatever the
    // window's. Ask before every frame, as it can change between frames.
    virtual SDL_Surface* surface() = 0;
    // Whether surface() still holds, pixel for pixel, the last frame that `damage` drew on it and
    // presented, so that the next frame need only draw what it changes. Unless the platform can
    // promise it, no: a frame drawn whole is only slower.
    virtual bool surface_holds(const gfx::Damage&) { return false; }
    // Shows the frame drawn on surface(): the parts `damage` names, or all of it when the damage
    // says so or when the window needs it whole.
    virtual void present(const gfx::Damage& damage) = 0;

    // The presses counted in the events done_with_game() has taken since the last call.
    virtual Press_counts take_presses() = 0;

    // Whether there is a sound device to play on.
    virtual bool sound_works() { return true; }

    // What the player plays with now.
    virtual Controls controls() { return {}; }

    // Sounds a cue unless sound is off.
    void cue(Cue cue) {
        if (sound_on_) {
            sound(cue);
        }
    }
    bool sound_on() const { return sound_on_; }
    // Turns sound on or off; what plays stops when it goes off. `shown` puts the mark up.
    void set_sound_on(bool on, bool shown) {
        sound_on_ = on;
        switched(on);
        if (shown) {
            show_sound_mark();
        }
    }
    // Puts the sound's mark up for a second, or for three where there is no sound device: the
    // player is to notice that, not to look for it.
    void show_sound_mark() { show_mark(Mark::sound); }
    // Puts `mark` up in the top-right corner in place of any other.
    void show_mark(Mark mark) {
        mark_ = mark;
        mark_from_ = ticks();
        mark_ms_ = mark == Mark::sound && !sound_works() ? 3000 : 1000;
    }
    // The mark up now, if any.
    std::optional<Mark> mark_shown() {
        if (mark_from_ && ticks() - *mark_from_ < mark_ms_) {
            return mark_;
        }
        return std::nullopt;
    }
    // Puts `line` up low on the screen for a few seconds, on whichever screen draws next: what
    // the player asked for and cannot have, and why. An empty line takes it down.
    void say(std::string line) {
        said_ = std::move(line);
        said_from_ = ticks();
    }
    // The line up now; empty when none.
    std::string said() { return ticks() - said_from_ < 4000 ? said_ : std::string(); }

protected:
    virtual void sound(Cue cue) = 0;
    virtual void switched(bool on) = 0;

private:
    bool sound_on_ = true;
    Mark mark_ = Mark::sound;
    std::optional<std::uint64_t> mark_from_;
    std::uint64_t mark_ms_ = 0;
    std::string said_;
    std::uint64_t said_from_ = 0;
};

// Holds the title and game-over screens to a frame rate, measured from its own previous call,
// whichever screen made it.
class Frame_clock {
public:
    explicit Frame_clock(Platform& platform) : platform_(platform) {}

    // Waits until at least 1/rate s has passed since the previous call, on the fine clock and
    // rounded up, so the rate is never exceeded. A pause that ends early is followed by another.
    // It waits a fifth of a per cent longer, so that a delay between its return and the frame's
    // present cannot bring two frames closer than 1/rate s.
    void tick(int rate) {
        const std::uint64_t least = (platform_.fine_rate() + rate - 1) / rate;
        const std::uint64_t interval = least + least / 500;
        std::uint64_t now = platform_.fine_ticks();
        if (last_) {
            while (now - *last_ < interval) {
                platform_.pause_fine(interval - (now - *last_));
                now = platform_.fine_ticks();
            }
        }
        last_ = now;
    }

private:
    Platform& platform_;
    std::optional<std::uint64_t> last_;
};

} // namespace play

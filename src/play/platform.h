#pragma once

#include <cstdint>
#include <optional>

namespace play {

// Which of the game's two keys are held down right now.
struct Held_keys {
    bool space = false;
    bool z = false;
};

// Everything the screens need from the machine: keys, quit requests, the clock, pauses and
// showing the window. The real one talks to SDL; a test scripts it frame by frame.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Held_keys check_input() = 0;
    // Takes every pending event; true if any of them asked to close the window.
    virtual bool done_with_game() = 0;
    // Milliseconds since start.
    virtual std::uint64_t ticks() = 0;
    virtual void pause(std::uint32_t ms) = 0;
    // Shows the window surface as drawn.
    virtual void present() = 0;
};

// Holds the title and game-over screens to a frame rate, measured from its own previous call,
// whichever screen made it.
class Frame_clock {
public:
    explicit Frame_clock(Platform& platform) : platform_(platform) {}

    // Waits until at least 1/rate s has passed since the previous call. Whole milliseconds are
    // rounded up, so the rate is never exceeded.
    void tick(int rate) {
        const std::uint64_t interval = (1000 + rate - 1) / rate;
        if (last_) {
            const std::uint64_t elapsed = platform_.ticks() - *last_;
            if (elapsed < interval) {
                platform_.pause(static_cast<std::uint32_t>(interval - elapsed));
            }
        }
        last_ = platform_.ticks();
    }

private:
    Platform& platform_;
    std::optional<std::uint64_t> last_;
};

} // namespace play

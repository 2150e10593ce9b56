#pragma once

#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"
#include "screens/still_screen.h"

#include <array>

namespace screens {

// The title screen: waits for SPACE.
class Main_menu final : public Still_screen {
public:
    // `new_press`: SPACE held as the screen opens, or pressed just before, counts only once let
    // go and pressed again, as after the key that ended a replay.
    Main_menu(play::Platform& platform, const obstacles::Assets& assets, bool new_press = false);

    void update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants);

    bool change_window = false;

private:
    void draw_lines(const gfx::Canvas& canvas, const Constants& constants) override;

    std::array<gfx::Text_line, 2> lines_;
    bool armed_;
};

} // namespace screens

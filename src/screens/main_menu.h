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
    Main_menu(play::Platform& platform, const obstacles::Assets& assets);

    void update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants);

    bool change_window = false;

private:
    void draw_lines(const gfx::Canvas& canvas, const Constants& constants) override;

    std::array<gfx::Text_line, 2> lines_;
};

} // namespace screens

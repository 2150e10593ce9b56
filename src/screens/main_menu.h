#pragma once

#include "gfx/background.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"

#include <array>

namespace screens {

using obstacles::Constants;

// The title screen: waits for SPACE.
class Main_menu {
public:
    Main_menu(play::Platform& platform, const obstacles::Assets& assets);

    void update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants);
    // Draws the frame and shows it at once.
    void display(SDL_Surface* screen, const Constants& constants);

    bool change_window = false;

private:
    void draw(SDL_Surface* screen, const Constants& constants);

    play::Platform& platform_;
    const obstacles::Assets& assets_;
    gfx::Background background_;
    gfx::Damage damage_;
    std::array<gfx::Text_line, 2> lines_;
};

} // namespace screens

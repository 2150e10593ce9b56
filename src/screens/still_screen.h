#pragma once

#include "gfx/background.h"
#include "gfx/damage.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"

#include <SDL.h>

namespace screens {

using obstacles::Constants;

// What the title and game-over screens share: a frame of lines on the background, with the
// marks the platform has up, drawn again where it changed and shown held to 60 frames a second.
class Still_screen {
public:
    // Draws the frame and shows it at once.
    void display(SDL_Surface* screen, const Constants& constants);

protected:
    Still_screen(play::Platform& platform, const obstacles::Assets& assets);
    ~Still_screen() = default;

    // Draws the frame; the lines of the screen go on `canvas`, between the background and the
    // marks.
    virtual void draw_lines(const gfx::Canvas& canvas, const Constants& constants) = 0;
    void draw(SDL_Surface* screen, const Constants& constants);
    // Held back until the frame is ready to show, so that frames reach the window evenly.
    void show(play::Frame_clock& clock);

    play::Platform& platform_;
    const obstacles::Assets& assets_;

private:
    gfx::Background background_;
    gfx::Damage damage_;
    gfx::Text_line said_;
};

} // namespace screens

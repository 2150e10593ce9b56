#include "app/screen_loop.h"
#include "app/sdl_platform.h"
#include "gfx/load_error.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"

#include <exception>
#include <iostream>

int main(int, char**) {
    try {
        const obstacles::Constants constants;
        app::Sdl_window window(constants.width_window, constants.height_window);
        // Everything the game draws is read and checked before the first frame, so a bad file
        // stops the game here, with its name, rather than in the middle of a wave.
        const obstacles::Assets assets = obstacles::load_assets(*window.surface()->format);
        window.set_icon(assets.character[0]);
        app::Sdl_platform platform(window);
        obstacles::Random random(app::Sdl_platform::random_seed());
        app::run_screens(platform, assets, random);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "updraft: " << error.what() << '\n';
        return 1;
    }
}

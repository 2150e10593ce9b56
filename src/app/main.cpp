#include "app/locations.h"
#include "app/screen_loop.h"
#include "app/sdl_platform.h"
#include "gfx/load_error.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "os/os.h"
#include "play/time_step.h"

#include <exception>
#include <iostream>
#include <string>

int main(int, char**) {
    // Before SDL opens anything.
    if (const std::string problem = os::secure_standard_streams(); !problem.empty()) {
        std::cerr << "updraft: " << problem << '\n';
        return 1;
    }
    try {
        const obstacles::Constants constants;
        const std::filesystem::path data = app::own_data_directory();
        const std::filesystem::path best_score = os::own_best_score_file(std::cerr);
        app::Sdl_window window(constants.width_window, constants.height_window);
        // Everything the game draws is read and checked before the first frame, so a bad file
        // stops the game here, with its name, rather than in the middle of a wave.
        const obstacles::Assets assets =
            obstacles::load_assets(*window.surface()->format, obstacles::Drawing::fast, data);
        // Images too small for any step to be tested are refused here too, as any bad image.
        play::max_time_step(constants, assets);
        window.set_icon(assets.character[0]);
        app::Sdl_platform platform(window);
        obstacles::Random random(app::Sdl_platform::random_seed());
        app::run_screens(platform, assets, random, {}, best_score);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "updraft: " << error.what() << '\n';
        return 1;
    }
}

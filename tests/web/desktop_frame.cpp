// Draws a frame of the title or game-over screen headless, as the desktop game draws it, and
// writes it as a binary PPM picture: what the web page's canvas is compared with. Run in the game
// directory. The title with `page` names the page's Fullscreen button, as on the web page;
// title-no-sound is the title as a game with no sound device starts on, its mark saying so; a
// game-over screen whose score is its best, above 0, shows the best as this game's, saved.
#include "harness.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

bool write_ppm(SDL_Surface* screen, const char* path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << screen->w << ' ' << screen->h << "\n255\n";
    for (int y = 0; y < screen->h; ++y) {
        for (int x = 0; x < screen->w; ++x) {
            const SDL_Color colour = harness::colour_at(screen, x, y);
            out.put(static_cast<char>(colour.r));
            out.put(static_cast<char>(colour.g));
            out.put(static_cast<char>(colour.b));
        }
    }
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    const std::string screen_name = argc > 1 ? argv[1] : "";
    const bool title = screen_name == "title" || screen_name == "title-no-sound";
    const bool page = title && argc == 4 && std::string(argv[2]) == "page";
    if (!(title && (argc == 3 || page)) && !(screen_name == "game-over" && argc == 5)) {
        std::fprintf(stderr, "usage: updraft-desktop-frame title|title-no-sound [page] OUT.ppm\n"
                             "       updraft-desktop-frame game-over SCORE BEST OUT.ppm\n");
        return 2;
    }
    try {
        const obstacles::Constants constants;
        harness::Scripted_platform platform;
        SDL_Surface* screen = harness::screen();
        obstacles::Counter counter;
        const obstacles::Assets& assets = harness::assets();
        if (title) {
            platform.controls_in_use.fullscreen_button = page;
            if (screen_name == "title-no-sound") {
                platform.no_sound_device = true;
                platform.show_sound_mark();
            }
            screens::Main_menu(platform, assets).display(screen, constants);
        } else if (counter.value = std::stoi(argv[2]);
                   counter.value > 0 && std::stoi(argv[3]) == counter.value) {
            // Saved in a scratch directory, as a new best is.
            const harness::In_scratch_dir scratch;
            screens::GameOver game_over(platform, assets, counter);
            play::Frame_clock clock(platform);
            game_over.update(screen, clock, constants);
        } else {
            // No file: the best score shown is the one given.
            screens::GameOver game_over(platform, assets, counter, {});
            game_over.best_score.value = std::stoi(argv[3]);
            game_over.display(screen, constants);
        }
        const char* out = argv[argc - 1];
        if (!write_ppm(screen, out)) {
            std::fprintf(stderr, "updraft-desktop-frame: %s: cannot write\n", out);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "updraft-desktop-frame: %s\n", error.what());
        return 1;
    }
}

// Draws a frame of the title or game-over screen headless, as the desktop game draws it, and
// writes it as a binary PPM picture: what the web page's canvas is compared with. Run in the game
// directory. title-no-sound is the title as a game with no sound device starts on, its mark
// saying so.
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
    if (!(title && argc == 3) && !(screen_name == "game-over" && argc == 5)) {
        std::fprintf(stderr, "usage: updraft-desktop-frame title|title-no-sound OUT.ppm\n"
                             "       updraft-desktop-frame game-over SCORE BEST OUT.ppm\n");
        return 2;
    }
    try {
        const obstacles::Constants constants;
        harness::Scripted_platform platform;
        SDL_Surface* screen = harness::screen();
        obstacles::Counter counter;
        if (title) {
            if (screen_name == "title-no-sound") {
                platform.no_sound_device = true;
                platform.show_sound_mark();
            }
            screens::Main_menu(platform, harness::assets()).display(screen, constants);
        } else {
            counter.value = std::stoi(argv[2]);
            // No file: the best score shown is the one given.
            screens::GameOver game_over(platform, harness::assets(), counter, {});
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

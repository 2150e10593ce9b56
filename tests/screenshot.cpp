// updraft-screenshot FILE.png: the picture of the game for the README. The real screen loop plays
// a game steered by the test autopilot, with a fixed seed and clock, and a frame of its first
// laser wave, the lasers firing, is written as a PNG: the same game gives the same file.
// Run in the game directory, as the tests are.
#include "art/canvas.h"
#include "art/image_io.h"
#include "autopilot.h"
#include "harness.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: updraft-screenshot FILE.png\n");
        return 2;
    }
    try {
        const std::string file = std::filesystem::absolute(argv[1]).string();
        harness::In_scratch_dir scratch;
        SDL_Surface* screen = harness::screen();
        obstacles::Random random(20261218);
        autopilot::Autoplay play(10);
        int laser_frames = 0;
        bool shot = false;
        play.after_frame = [&](const play::Game& game) {
            if (shot || obstacles::kind_of(*game.mode) != obstacles::Kind::laser ||
                ++laser_frames < 260) {
                return;
            }
            art::Canvas picture(screen->w, screen->h);
            for (int y = 0; y < screen->h; ++y) {
                for (int x = 0; x < screen->w; ++x) {
                    const SDL_Color c = harness::colour_at(screen, x, y);
                    picture.set(x, y, {c.r, c.g, c.b});
                }
            }
            art::write_png(picture, file);
            shot = true;
            play.platform.quit = true;
        };
        play.stop = [](const std::vector<autopilot::Game_record>&) { return true; };
        play.run(screen, harness::assets(), random);
        if (!shot) {
            std::fprintf(stderr,
                         "updraft-screenshot: the game ended before its first laser wave\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "updraft-screenshot: %s\n", error.what());
        return 1;
    }
}

// updraft-show-box TEXT: SDL's error box titled Updraft, saying TEXT, as the game shows one; the
// tests compare the game's box with it, pixel for pixel, to read what the game's box says.

#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: updraft-show-box TEXT\n");
        return 2;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Updraft", argv[1], nullptr) != 0) {
        std::fprintf(stderr, "updraft-show-box: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}

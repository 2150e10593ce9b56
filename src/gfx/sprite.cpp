#include "gfx/sprite.h"

#include "gfx/load_error.h"
#include "gfx/pixel.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace gfx {

void Sprite::set_colour_key() {
    SDL_SetColorKey(surface_.get(), SDL_TRUE, SDL_MapRGB(surface_->format, 0, 0, 0));
    keyed_ = true;
}

void Sprite::enable_rle() {
    if (keyed_) {
        SDL_SetSurfaceRLE(surface_.get(), 1);
    }
}

Sprite decode_bmp(std::span<const std::byte> bytes, const std::string& name,
                  const SDL_PixelFormat& format) {
    if (bytes.empty()) {
        throw Load_error(name + ": the file is empty, expected a BMP image");
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Surface_ptr loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) {
        throw Load_error(name + ": not a readable BMP image (" + SDL_GetError() + ")");
    }
    Surface_ptr converted(SDL_ConvertSurface(loaded.get(), &format, 0));
    if (!converted) {
        throw Load_error(name + ": cannot convert the image (" + SDL_GetError() + ")");
    }
    return Sprite(std::move(converted));
}

Sprite read_bmp(const std::string& path, const SDL_PixelFormat& format) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw Load_error(path + ": cannot open (" + std::strerror(errno) + ")");
    }
    std::vector<char> chars((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (file.bad()) {
        throw Load_error(path + ": cannot read (" + std::strerror(errno) + ")");
    }
    auto bytes = std::as_bytes(std::span<const char>(chars));
    return decode_bmp(bytes, path, format);
}

void draw(SDL_Surface* screen, SDL_Surface* image, double x, double y) {
    SDL_Rect place{to_pixel(x), to_pixel(y), image->w, image->h};
    SDL_BlitSurface(image, nullptr, screen, &place);
}

} // namespace gfx

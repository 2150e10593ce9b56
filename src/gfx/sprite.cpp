#include "gfx/sprite.h"

#include "gfx/load_error.h"
#include "gfx/pixel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace gfx {

Sprite::Sprite(Surface_ptr surface) : surface_(std::move(surface)) {}

void Sprite::set_colour_key() {
    SDL_SetColorKey(surface_.get(), SDL_TRUE, SDL_MapRGB(surface_->format, 0, 0, 0));
    keyed_ = true;
}

Sprite Sprite::faint(Uint8 alpha) const {
    Sprite copy(Surface_ptr(SDL_DuplicateSurface(surface_.get())));
    if (!copy.surface_) {
        throw Load_error(std::string("cannot make a faint copy of a sprite: ") + SDL_GetError());
    }
    copy.keyed_ = keyed_;
    copy.faint_ = alpha < 255;
    SDL_SetSurfaceRLE(copy.surface_.get(), 0);
    SDL_SetSurfaceAlphaMod(copy.surface_.get(), alpha);
    SDL_SetSurfaceBlendMode(copy.surface_.get(), SDL_BLENDMODE_BLEND);
    return copy;
}

// SDL decodes an encoded surface with its opacity applied each time it is drawn on another surface
// than the last one, so a faint sprite would fade further with every new window surface.
void Sprite::enable_rle() {
    if (keyed_ && !faint_) {
        SDL_SetSurfaceRLE(surface_.get(), 1);
    }
}

namespace {

std::uint32_t little_endian(std::span<const std::byte> bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Byte i lands 8 * i bits up, whatever the byte order of the machine: the bytes 0x00 0x10
        // give 0x1000, or 4096.
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

// SDL sizes the surface from the header before it reads a single pixel, so a broken header of a
// few bytes could make it ask for gigabytes.
void check_claimed_size(std::span<const std::byte> bytes, const std::string& name) {
    constexpr std::size_t info_at = 14;
    if (bytes.size() < info_at + 4) {
        return; // too short for SDL to read a size from
    }
    // The old 12-byte header holds its sides as unsigned 16-bit numbers, the later ones as signed
    // 32-bit numbers, where a negative height means the rows run top down.
    const bool old_header = little_endian(bytes, info_at, 4) == 12;
    const std::size_t field = old_header ? 2 : 4;
    if (bytes.size() < info_at + 4 + 2 * field) {
        return;
    }
    const auto side = [&](std::size_t at) -> std::int64_t {
        const std::uint32_t raw = little_endian(bytes, at, field);
        if (old_header) {
            return raw;
        }
        return static_cast<std::int32_t>(raw);
    };
    // The width follows the 4-byte header length, at 18; the height is at 20 in the old header and
    // at 22 in the later ones.
    const std::int64_t width = side(info_at + 4);
    const std::int64_t height = side(info_at + 4 + field);
    // The sides are 64-bit so that -height cannot overflow, even for the lowest 32-bit number. A
    // side of exactly 4096 passes.
    if (width > max_image_side || height > max_image_side || -height > max_image_side) {
        throw Load_error(name + ": the image claims to be " + std::to_string(width) + " x " +
                         std::to_string(height < 0 ? -height : height) + " pixels, more than the " +
                         std::to_string(max_image_side) + " x " + std::to_string(max_image_side) +
                         " the game reads");
    }
}

} // namespace

Sprite decode_bmp(std::span<const std::byte> bytes, const std::string& name,
                  const SDL_PixelFormat& format) {
    if (bytes.empty()) {
        throw Load_error(name + ": the file is empty, expected a BMP image");
    }
    check_claimed_size(bytes, name);
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The stream reads straight from `bytes` without a copy; the 1 makes SDL close it whether
    // decoding succeeds or not.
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

Sprite read_bmp(const std::filesystem::path& path, const SDL_PixelFormat& format) {
    const std::string bytes = read_file(path, max_bmp_bytes);
    if (bytes.size() > max_bmp_bytes) {
        throw Load_error(path.string() + ": longer than the " + std::to_string(max_bmp_bytes) +
                         " bytes of the largest image the game reads");
    }
    return decode_bmp(std::as_bytes(std::span(bytes)), path.string(), format);
}

SDL_Rect draw(SDL_Surface* screen, SDL_Surface* image, double x, double y) {
    const SDL_Rect place{to_pixel(x), to_pixel(y), image->w, image->h};
    SDL_Rect clipped = place;
    // SDL overwrites the rectangle it is given with the clipped one, so a copy goes in and `place`
    // stays whole for the caller.
    SDL_BlitSurface(image, nullptr, screen, &clipped);
    return place;
}

void draw(Canvas canvas, SDL_Surface* image, double x, double y, const void* shown,
          std::uint64_t version) {
    if (canvas.damage) {
        canvas.damage->draw(image, {to_pixel(x), to_pixel(y), image->w, image->h},
                            shown ? shown : image, version);
    } else {
        draw(canvas.surface, image, x, y);
    }
}

void draw(Canvas canvas, const Sprite& sprite, double x, double y) {
    draw(canvas, sprite.surface(), x, y);
}

} // namespace gfx

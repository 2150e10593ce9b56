#include "gfx/sprite.h"

#include "gfx/load_error.h"
#include "gfx/pixel.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace gfx {

namespace {

// The longest run of true values: its start and length.
std::pair<int, int> longest_run(const std::vector<bool>& values) {
    std::pair<int, int> best{0, 0};
    int start = 0;
    for (int i = 0; i <= static_cast<int>(values.size()); ++i) {
        if (i == static_cast<int>(values.size()) || !values[i]) {
            if (i - start > best.second) {
                best = {start, i - start};
            }
            start = i + 1;
        }
    }
    return best;
}

SDL_Rect opaque_core(SDL_Surface& surface, Uint32 key) {
    const SDL_PixelFormat& format = *surface.format;
    if (format.BytesPerPixel != 4 || SDL_MUSTLOCK(&surface)) {
        return {};
    }
    const Uint32 colour = format.Rmask | format.Gmask | format.Bmask;
    std::vector<bool> columns(surface.w, true);
    std::vector<bool> rows(surface.h, true);
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] & colour) == (key & colour)) {
                columns[x] = false;
                rows[y] = false;
            }
        }
    }
    const auto [x, w] = longest_run(columns);
    const auto [y, h] = longest_run(rows);
    if (static_cast<long>(w) * surface.h >= static_cast<long>(h) * surface.w) {
        return w > 0 ? SDL_Rect{x, 0, w, surface.h} : SDL_Rect{};
    }
    return {0, y, surface.w, h};
}

} // namespace

void Sprite::set_colour_key() {
    const Uint32 key = SDL_MapRGB(surface_->format, 0, 0, 0);
    SDL_SetColorKey(surface_.get(), SDL_TRUE, key);
    keyed_ = true;
    core_ = opaque_core(*surface_, key);
}

void Sprite::enable_rle() {
    if (keyed_) {
        SDL_SetSurfaceRLE(surface_.get(), 1);
    }
}

namespace {

std::uint32_t little_endian(std::span<const std::byte> bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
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
    const std::int64_t width = side(info_at + 4);
    const std::int64_t height = side(info_at + 4 + field);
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

SDL_Rect draw(SDL_Surface* screen, SDL_Surface* image, double x, double y) {
    const SDL_Rect place{to_pixel(x), to_pixel(y), image->w, image->h};
    SDL_Rect clipped = place;
    SDL_BlitSurface(image, nullptr, screen, &clipped);
    return place;
}

void draw(Canvas canvas, SDL_Surface* image, double x, double y, const SDL_Rect& core) {
    const SDL_Rect place = draw(canvas.surface, image, x, y);
    if (canvas.damage) {
        canvas.damage->note(place, image, 0, core);
    }
}

} // namespace gfx

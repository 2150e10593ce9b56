#include "gfx/sprite.h"

#include "gfx/load_error.h"
#include "gfx/pixel.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace gfx {

namespace {

long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

// Which pixels of a keyed surface show, row by row.
class Opacity {
public:
    Opacity(const SDL_Surface& surface, Uint32 key)
        : width_(surface.w), shown_(static_cast<std::size_t>(surface.w) * surface.h) {
        const SDL_PixelFormat& format = *surface.format;
        const Uint32 colour = format.Rmask | format.Gmask | format.Bmask;
        for (int y = 0; y < surface.h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * surface.pitch);
            for (int x = 0; x < surface.w; ++x) {
                shown_[static_cast<std::size_t>(y) * width_ + x] =
                    (row[x] & colour) != (key & colour);
            }
        }
    }

    bool shown(int x, int y) const { return shown_[static_cast<std::size_t>(y) * width_ + x]; }

    // The columns that row `y` shows pixels in, as a rectangle one row high; empty if none.
    SDL_Rect extent(int y) const {
        int left = width_;
        int right = 0;
        for (int x = 0; x < width_; ++x) {
            if (shown(x, y)) {
                left = std::min(left, x);
                right = x + 1;
            }
        }
        return right > left ? SDL_Rect{left, y, right - left, 1} : SDL_Rect{0, y, 0, 1};
    }

    // The largest rectangle without a transparent pixel: for each row, the column heights of
    // shown pixels ending there, and for each column the widest span of heights at least its own.
    SDL_Rect core() const {
        const int height = static_cast<int>(shown_.size() / width_);
        std::vector<int> up(width_, 0);
        std::vector<int> left(width_);
        std::vector<int> right(width_);
        SDL_Rect best{};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width_; ++x) {
                up[x] = shown(x, y) ? up[x] + 1 : 0;
            }
            for (int x = 0; x < width_; ++x) {
                left[x] = x;
                while (left[x] > 0 && up[left[x] - 1] >= up[x]) {
                    left[x] = left[left[x] - 1];
                }
            }
            for (int x = width_ - 1; x >= 0; --x) {
                right[x] = x + 1;
                while (right[x] < width_ && up[right[x]] >= up[x]) {
                    right[x] = right[right[x]];
                }
            }
            for (int x = 0; x < width_; ++x) {
                const SDL_Rect r{left[x], y + 1 - up[x], right[x] - left[x], up[x]};
                if (static_cast<long>(r.w) * r.h > static_cast<long>(best.w) * best.h) {
                    best = r;
                }
            }
        }
        return best;
    }

private:
    int width_;
    std::vector<bool> shown_;
};

// Rows of the same extent make a band, rows that show nothing none; while there are too many, the
// two neighbours whose bounding box adds the least area merge.
std::vector<SDL_Rect> find_bands(const SDL_Surface& surface, const Opacity& opacity) {
    std::vector<SDL_Rect> bands;
    for (int y = 0; y < surface.h; ++y) {
        const SDL_Rect row = opacity.extent(y);
        if (!bands.empty() && bands.back().x == row.x && bands.back().w == row.w) {
            ++bands.back().h;
        } else {
            bands.push_back(row);
        }
    }
    std::erase_if(bands, [](const SDL_Rect& band) { return SDL_RectEmpty(&band); });
    const auto merged = [](const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect both;
        SDL_UnionRect(&a, &b, &both);
        return both;
    };
    while (bands.size() > Sprite::max_bands) {
        std::size_t best = 0;
        long least = -1;
        for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
            const long added =
                area(merged(bands[i], bands[i + 1])) - area(bands[i]) - area(bands[i + 1]);
            if (least < 0 || added < least) {
                least = added;
                best = i;
            }
        }
        bands[best] = merged(bands[best], bands[best + 1]);
        bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    return bands;
}

} // namespace

Sprite::Sprite(Surface_ptr surface) : surface_(std::move(surface)) {
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    bands_ = {all};
    core_ = all;
}

void Sprite::set_colour_key() {
    const Uint32 key = SDL_MapRGB(surface_->format, 0, 0, 0);
    SDL_SetColorKey(surface_.get(), SDL_TRUE, key);
    keyed_ = true;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (surface_->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface_.get())) {
        const Opacity opacity(*surface_, key);
        bands_ = find_bands(*surface_, opacity);
        core_ = opacity.core();
    } else {
        bands_ = {all};
        core_ = {};
    }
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
    expect_regular_file(path);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw Load_error(path + ": cannot open (" + std::strerror(errno) + ")");
    }
    // In parts, so that a file longer than any image is never read, or held, whole.
    std::vector<char> chars;
    std::vector<char> part(1 << 16);
    while (file.read(part.data(), static_cast<std::streamsize>(part.size())) || file.gcount() > 0) {
        chars.insert(chars.end(), part.begin(), part.begin() + file.gcount());
        if (chars.size() > max_bmp_bytes) {
            throw Load_error(path + ": longer than the " + std::to_string(max_bmp_bytes) +
                             " bytes of the largest image the game reads");
        }
    }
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

void draw(Canvas canvas, const Sprite& sprite, double x, double y) {
    const SDL_Rect place = draw(canvas.surface, sprite.surface(), x, y);
    if (canvas.damage) {
        canvas.damage->note(place, sprite.surface(), 0, sprite.core(), &sprite.bands());
    }
}

} // namespace gfx

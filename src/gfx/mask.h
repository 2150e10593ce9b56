#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace gfx {

class Sprite;

// Which pixels of a sprite are solid, one bit per pixel, packed in 64-bit words so that the
// overlap test compares 64 pixels at a time. Bit i of word k in a row is column 64 k + i.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height);

    // Solid where the sprite is drawn: every pixel of an unkeyed sprite, the non-black pixels of a
    // keyed one. Build it before the sprite is run-length encoded.
    static Mask from_sprite(const Sprite& sprite);

    int width() const { return width_; }
    int height() const { return height_; }
    bool test(int x, int y) const;
    void set(int x, int y);

    friend bool overlap(const Mask& a, const Mask& b, int dx, int dy);

private:
    const std::uint64_t* row(int y) const {
        return bits_.data() + static_cast<std::size_t>(y) * stride_;
    }

    int width_ = 0;
    int height_ = 0;
    // Words per row, with one zero word of padding so that a shifted read never leaves the row.
    int stride_ = 1;
    std::vector<std::uint64_t> bits_;
};

// True when some solid pixel of `a` meets a solid pixel of `b` placed with its top-left corner at
// (dx, dy) in a's coordinates. Masks that only touch along an edge do not overlap.
bool overlap(const Mask& a, const Mask& b, int dx, int dy);

} // namespace gfx

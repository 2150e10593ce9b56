/*
 * Turns a window's size into settings text and back, and shrinks a wanted size to fit a display.
 */
#include "machine/window_size.h"

#include <algorithm>
#include <charconv>

namespace machine {

std::optional<Size> size_from(std::string_view text, Size least, Size most) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    Size size;
    // from_chars takes a minus sign and stops at the first non-digit, so both are ruled out here:
    // in "800x600x2" the height "600x2" leaves text over and fails.
    const auto number = [](std::string_view digits, int& to) {
        const char* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, to);
        return !digits.empty() && digits.front() != '-' && error == std::errc() && stop == end;
    };
    if (!number(text.substr(0, x), size.w) || !number(text.substr(x + 1), size.h) ||
        size.w < least.w || size.h < least.h || size.w > most.w || size.h > most.h) {
        return std::nullopt;
    }
    return size;
}

std::string text_of(Size size) {
    return std::to_string(size.w) + "x" + std::to_string(size.h);
}

Size opening_size(Size wanted, Size room, Size least) {
    if (room.w <= 0 || room.h <= 0) {
        room = largest_common_display;
    }
    if (wanted.w <= room.w && wanted.h <= room.h) {
        return wanted;
    }
    // The tighter side decides for both: 2000x1000 in a room of 1000x800 gives min(0.5, 0.8) and
    // opens at 1000x500.
    const double factor =
        std::min(static_cast<double>(room.w) / wanted.w, static_cast<double>(room.h) / wanted.h);
    return {std::max(least.w, static_cast<int>(wanted.w * factor)),
            std::max(least.h, static_cast<int>(wanted.h * factor))};
}

} // namespace machine

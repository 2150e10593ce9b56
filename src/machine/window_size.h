#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace machine {

struct Size {
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
};

// "WIDTHxHEIGHT", as the settings keep the window's size; none for anything else, or for a size
// below `least` or beyond `most` in either direction.
std::optional<Size> size_from(std::string_view text, Size least, Size most);
std::string text_of(Size size);

// Where nothing is known of the display, a window is kept within this: a surface of the size of
// any larger would take hundreds of megabytes for nothing.
inline constexpr Size largest_common_display{3840, 2160};

// The size a window asked to be `wanted` opens at in `room`, the display's usable area (none
// known: no side above 0): smaller where it would not fit, its shape kept, but never below
// `least`.
Size opening_size(Size wanted, Size room, Size least);

} // namespace machine

#pragma once

#include "obstacles/mode.h"

#include <array>

namespace obstacles {

// The four kinds of wave, in the order of the cycle.
enum class Kind { rocket, wall, laser, beam };
inline constexpr std::array<Kind, 4> kinds = {Kind::rocket, Kind::wall, Kind::laser, Kind::beam};

Kind kind_of(const Mode& mode);
const char* name_of(Kind kind);
// Builds a wave of the kind, as next_mode does.
Mode_maker maker_of(Kind kind);

} // namespace obstacles

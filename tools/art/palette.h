#pragma once

#include "canvas.h"

// One small palette for every sprite and tile: each hue comes as a light and a dark tone, and
// ink is near-black so outlines survive the black colour key.
namespace art::pal {

inline constexpr Rgb ink{24, 22, 34};
inline constexpr Rgb white{244, 242, 232};
inline constexpr Rgb sky{208, 222, 230};
inline constexpr Rgb sky_dark{188, 204, 216};
inline constexpr Rgb stone{170, 174, 186};
inline constexpr Rgb stone_dark{142, 148, 164};
inline constexpr Rgb steel{150, 158, 176};
inline constexpr Rgb steel_dark{96, 104, 126};
inline constexpr Rgb blue{66, 128, 208};
inline constexpr Rgb blue_dark{38, 78, 150};
inline constexpr Rgb skin{246, 202, 158};
inline constexpr Rgb skin_dark{208, 152, 112};
inline constexpr Rgb red{224, 58, 50};
inline constexpr Rgb red_dark{148, 30, 42};
inline constexpr Rgb orange{246, 138, 38};
inline constexpr Rgb yellow{255, 214, 72};
inline constexpr Rgb green{84, 170, 110};
inline constexpr Rgb green_dark{44, 112, 78};
inline constexpr Rgb purple{138, 94, 192};
inline constexpr Rgb purple_dark{88, 58, 140};

} // namespace art::pal

#pragma once

#include "gfx/mask.h"
#include "gfx/sprite.h"
#include "gfx/text.h"

#include <array>
#include <filesystem>
#include <string>

namespace obstacles {

// A sprite with the collision mask built from it.
struct Solid_sprite {
    gfx::Sprite sprite;
    gfx::Mask mask;
    // The image it was read from, for a message about its size.
    std::string file;
};

// Every image and the font, each read and checked once when the game starts and shared by all
// their owners, so that no wave change ever reads a file.
struct Assets {
    gfx::Sprite edge_pavement;
    gfx::Sprite main_pavement;
    gfx::Font font;
    // For what the player is told in passing: a best not saved, no sound.
    gfx::Font small_font;
    // Character poses: plain, flying, dead, walk1, walk2. Its mask is walk1's.
    std::array<gfx::Sprite, 5> character;
    // The same, faint, for the ghost of the best run.
    std::array<gfx::Sprite, 5> ghost;
    gfx::Mask character_mask;
    gfx::Sprite rocket_warning;
    Solid_sprite rocket;
    Solid_sprite wall_bottom; // hangs above the gap
    Solid_sprite wall_top;    // stands below the gap
    gfx::Sprite laser_off;
    Solid_sprite laser_on;
    std::array<Solid_sprite, 3> beam;
    // The application icon, for the window.
    gfx::Sprite icon;
    // The marks that show sound was turned on or off; drawn here, not read from files.
    gfx::Sprite sound_on;
    gfx::Sprite sound_off;
    // Beside the mark where there is no sound device.
    gfx::Sprite no_sound;
    // The mark that shows the ghost was shown or hidden, and the words beside it.
    gfx::Sprite ghost_mark;
    gfx::Sprite ghost_on;
    gfx::Sprite ghost_off;
};

enum class Drawing {
    fast,  // keyed sprites run-length encoded
    plain, // every sprite as loaded
};

inline constexpr int font_size = 70;
inline constexpr int small_font_size = 24;
inline constexpr int max_beam_height = 500;
inline constexpr const char* font_path = "font.ttf";
inline constexpr const char* icon_path = "icon.bmp";

// The image files, relative to the game's data directory, in the order they are loaded.
const std::array<std::string, 16>& asset_paths();

// Throws gfx::Load_error naming `path` if a beam this tall would not fit between the margins.
void check_beam_height(const gfx::Sprite& beam, const std::filesystem::path& path);

// Loads every asset from `directory` (the working directory when empty), converted to `format`.
// Throws gfx::Load_error naming the first file that is missing or unusable.
Assets load_assets(const SDL_PixelFormat& format, Drawing drawing = Drawing::fast,
                   const std::filesystem::path& directory = {});

} // namespace obstacles

/*
 * Reads the game's images and font, prepares them for drawing and collision, and gathers them in
 * one Assets. load_assets takes the image paths by position from asset_paths and passes them
 * through a Loader, which reads, keys, masks and encodes as each image needs. The sound and ghost
 * marks are drawn from character grids instead. Masks and faint copies are taken from a sprite
 * before it is encoded, so encoding comes last for each one.
 */
#include "obstacles/assets.h"

#include "gfx/load_error.h"

#include <string_view>

namespace obstacles {

// The order is a contract with load_assets, which picks by index: 0 and 1 pavements, 2 to 6
// character poses, 7 rocket warning, 8 rocket, 9 and 10 walls, 11 and 12 laser, 13 to 15 beams. An
// entry put in the middle shifts all those after it. The icon and the font have paths of their
// own.
const std::array<std::string, 16>& asset_paths() {
    static const std::array<std::string, 16> paths = {
        "assets/edge_pavement.bmp", "assets/main_pavement.bmp",
        "assets/beggining.bmp",     "assets/flying.bmp",
        "assets/dead.bmp",          "assets/walk1.bmp",
        "assets/walk2.bmp",         "assets/rocket_warning.bmp",
        "assets/rocket.bmp",        "assets/bottom.bmp",
        "assets/top.bmp",           "assets/laser_off.bmp",
        "assets/laser_on.bmp",      "assets/beam1.bmp",
        "assets/beam2.bmp",         "assets/beam3.bmp",
    };
    return paths;
}

namespace {

// Holds the format and the directory by reference, so it must not outlive the arguments of
// load_assets, where it is a local.
class Loader {
public:
    Loader(const SDL_PixelFormat& format, Drawing drawing, const std::filesystem::path& directory)
        : format_(format), drawing_(drawing), directory_(directory) {}

    std::filesystem::path in_directory(const std::string& path) const { return directory_ / path; }

    gfx::Sprite plain(const std::string& path) const {
        return gfx::read_bmp(in_directory(path), format_);
    }

    gfx::Sprite keyed(const std::string& path) const {
        gfx::Sprite sprite = plain(path);
        sprite.set_colour_key();
        return sprite;
    }

    // The mask is built from the decoded pixels before the sprite is encoded for drawing.
    Solid_sprite solid(gfx::Sprite sprite, const std::string& path) const {
        gfx::Mask mask = gfx::Mask::from_sprite(sprite);
        encode(sprite);
        return {std::move(sprite), std::move(mask), in_directory(path).string()};
    }

    // Does nothing under Drawing::plain, so callers need not test the mode themselves.
    void encode(gfx::Sprite& sprite) const {
        if (drawing_ == Drawing::fast) {
            sprite.enable_rle();
        }
    }

private:
    const SDL_PixelFormat& format_;
    Drawing drawing_;
    const std::filesystem::path& directory_;
};

// A loudspeaker, with sound waves beside it or a cross, two pixels a dot.
constexpr std::array<const char*, 11> mark_on = {
    "......##.........", ".....###.....#...", "....####..#...#..", "########...#...#.",
    "########.#..#..#.", "########.#..#..#.", "########.#..#..#.", "########...#...#.",
    "....####..#...#..", ".....###.....#...", "......##.........",
};
constexpr std::array<const char*, 11> mark_off = {
    "......##.........", ".....###.........", "....####.........", "########.#.....#.",
    "########..#...#..", "########...#.#...", "########....#....", "########...#.#...",
    "....####..#...#..", ".....###.#.....#.", "......##.........",
};

// A ghost in a sheet, with two eyes.
constexpr std::array<const char*, 11> mark_ghost = {
    "......#####......", "....#########....", "...###########...", "...##..###..##...",
    "...##..###..##...", "...###########...", "...###########...", "...###########...",
    "...###########...", "...##.##.##.##...", "...#...#.#...#...",
};

// Turns a grid into a sprite, each '#' a square of ink. The first row sets the width, so the other
// rows must be at least as long: 17 characters by 11 rows give 34 by 22 pixels.
gfx::Sprite draw_mark(const std::array<const char*, 11>& rows, const SDL_PixelFormat& format) {
    constexpr int dot = 2;
    const int w = static_cast<int>(std::string_view(rows[0]).size());
    gfx::Surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(
        0, w * dot, static_cast<int>(rows.size()) * dot, format.BitsPerPixel, format.format));
    if (!surface) {
        throw gfx::Load_error(std::string("cannot make a mark: ") + SDL_GetError());
    }
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // Dark, yet not the pure black of the ground, so the two stay distinct when the colour key is
    // set.
    const Uint32 ink = SDL_MapRGB(surface->format, 24, 22, 30);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < w; ++x) {
            if (rows[y][x] == '#') {
                // The '#' at column 6 of row 0 covers pixels 12 and 13 across, 0 and 1 down.
                const SDL_Rect place{x * dot, y * dot, dot, dot};
                SDL_FillRect(surface.get(), &place, ink);
            }
        }
    }
    gfx::Sprite sprite(std::move(surface));
    sprite.set_colour_key();
    return sprite;
}

} // namespace

void check_beam_height(const gfx::Sprite& beam, const std::filesystem::path& path) {
    // The limit itself passes: 500 pixels are accepted, 501 throw.
    if (beam.height() > max_beam_height) {
        throw gfx::Load_error(path.string() + ": the beam image is " +
                              std::to_string(beam.height()) + " pixels tall, at most " +
                              std::to_string(max_beam_height) + " fit between the margins");
    }
}

Assets load_assets(const SDL_PixelFormat& format, Drawing drawing,
                   const std::filesystem::path& directory) {
    const Loader load(format, drawing, directory);
    const auto& path = asset_paths();
    Assets assets;
    assets.edge_pavement = load.plain(path[0]);
    assets.main_pavement = load.plain(path[1]);
    for (std::size_t i = 0; i < assets.character.size(); ++i) {
        assets.character[i] = load.keyed(path[2 + i]);
    }
    // Pose 3 is walk1, read from path[5]. This one mask serves the character, and it must be taken
    // before the next loop encodes the poses.
    assets.character_mask = gfx::Mask::from_sprite(assets.character[3]);
    for (std::size_t i = 0; i < assets.character.size(); ++i) {
        // The faint copy comes from the pose as loaded, so this line must stay ahead of the
        // encoding. The copies themselves are not encoded.
        assets.ghost[i] = assets.character[i].faint(90);
        load.encode(assets.character[i]);
    }
    assets.rocket_warning = load.keyed(path[7]);
    load.encode(assets.rocket_warning);
    assets.rocket = load.solid(load.keyed(path[8]), path[8]);
    assets.wall_bottom = load.solid(load.keyed(path[9]), path[9]);
    assets.wall_top = load.solid(load.keyed(path[10]), path[10]);
    assets.laser_off = load.keyed(path[11]);
    load.encode(assets.laser_off);
    assets.laser_on = load.solid(load.keyed(path[12]), path[12]);
    for (std::size_t i = 0; i < assets.beam.size(); ++i) {
        const std::string& beam_path = path[13 + i];
        // Loaded without a colour key, unlike the other solid sprites, because a beam collides
        // everywhere, its black pixels included.
        gfx::Sprite beam = load.plain(beam_path);
        // Checked before the mask is built, with the full path so that the error names the file as
        // it was opened.
        check_beam_height(beam, load.in_directory(beam_path));
        assets.beam[i] = load.solid(std::move(beam), beam_path);
    }
    assets.icon = load.plain(icon_path);
    assets.sound_on = draw_mark(mark_on, format);
    assets.sound_off = draw_mark(mark_off, format);
    assets.font = gfx::Font(load.in_directory(font_path), font_size);
    // Sized from the font just loaded, and needed by the texts rendered below, so these steps keep
    // this order.
    assets.small_font = assets.font.sized(small_font_size);
    assets.no_sound = gfx::Sprite(gfx::render_text(assets.small_font, "no sound"));
    assets.ghost_mark = draw_mark(mark_ghost, format);
    assets.ghost_on = gfx::Sprite(gfx::render_text(assets.small_font, "ghost on"));
    assets.ghost_off = gfx::Sprite(gfx::render_text(assets.small_font, "ghost off"));
    return assets;
}

} // namespace obstacles

/*
 * Draws and advances play frames in two ways, builds waves whose obstacles have their own images,
 * and tests masks against each other. Both frames share start_frame and end_frame, so they differ
 * only in the drawing between: literal_update keeps nothing from frame to frame, while Tuned_frame
 * keeps its background and score line. own_files_maker picks an Own_files_wave, which lets the
 * ordinary wave constructor run, then points each obstacle at sprites and masks held by the wave
 * itself. Those are plain pointers, so that storage must not move while obstacles use it.
 */
#include "literal.h"

#include "gfx/background.h"
#include "gfx/text.h"
#include "obstacles/beam.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"

#include <string>
#include <vector>

namespace bench {

namespace {

void start_frame(play::Game& game, play::Platform& platform) {
    // The keys are read on the left of &&, so check_input is called once a frame even when the
    // player is dead.
    if (platform.check_input().space && !game.player.dead) {
        game.player.up = 1;
    }
    platform.pause(1);
}

// After the frame is drawn: shown whole, and the world moved.
void end_frame(play::Game& game, play::Platform& platform, int time) {
    // A damage list with no frame before it: the whole window.
    platform.present(gfx::Damage{});
    // Obstacles are given the player's height from before this frame's move; collisions come last,
    // once both sides have moved.
    for (obstacles::Obstacle* obstacle : game.mode->obstacles) {
        obstacle->update(game.counter, game.player.y, game.constants, time);
    }
    game.mode->update();
    game.player.update(game.constants, time);
    game.check_collisions(time);
}

} // namespace

void literal_update(play::Game& game, play::Platform& platform, SDL_Surface* screen,
                    const obstacles::Assets& plain, int time) {
    start_frame(game, platform);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    gfx::make_pavements(screen, obstacles::tiling(game.constants), plain.edge_pavement,
                        plain.main_pavement);
    for (const obstacles::Obstacle* obstacle : game.mode->obstacles) {
        obstacle->display(screen, game.constants);
    }
    game.player.display(screen, game.constants, time);
    gfx::draw_text(screen, plain.font, std::to_string(game.counter.value), game.constants.counter_x,
                   game.constants.counter_y);
    end_frame(game, platform, time);
}

void Tuned_frame::update(play::Game& game, play::Platform& platform, SDL_Surface* screen,
                         const obstacles::Assets& assets, int time) {
    start_frame(game, platform);
    // Composed on the first call, in that screen's size and format, then reused. One Tuned_frame
    // therefore serves one screen size, one tiling and one set of assets.
    if (!background_) {
        background_.reset(SDL_CreateRGBSurfaceWithFormat(
            0, screen->w, screen->h, screen->format->BitsPerPixel, screen->format->format));
        gfx::draw_background(background_.get(), obstacles::tiling(game.constants),
                             assets.edge_pavement, assets.main_pavement);
    }
    // This one copy stands in for the white fill and the tiles, so it must come before anything
    // else is drawn.
    SDL_BlitSurface(background_.get(), nullptr, screen, nullptr);
    for (const obstacles::Obstacle* obstacle : game.mode->obstacles) {
        obstacle->display(screen, game.constants);
    }
    game.player.display(screen, game.constants, time);
    score_.draw(screen, assets.font, std::to_string(game.counter.value), game.constants.counter_x,
                game.constants.counter_y);
    end_frame(game, platform, time);
}

namespace {

// One obstacle's own copies of its images and masks.
struct Own_files {
    // Sized for the neediest kinds: a beam fills three sprites, a wall two masks. The other kinds
    // leave the rest empty.
    std::array<gfx::Sprite, 3> sprite;
    std::array<gfx::Mask, 2> mask;
};

// Reads one of the game's image files into the format of the shared ones.
class File_reader {
public:
    explicit File_reader(const obstacles::Assets& assets)
        : format_(*assets.edge_pavement.surface()->format) {}

    gfx::Sprite plain(std::size_t file) const {
        return gfx::read_bmp(obstacles::asset_paths()[file], format_);
    }
    gfx::Sprite keyed(std::size_t file) const {
        gfx::Sprite sprite = plain(file);
        sprite.set_colour_key();
        return sprite;
    }

private:
    // A reference into the assets' own surface, so the assets must outlive the reader.
    const SDL_PixelFormat& format_;
};

// The files' places in obstacles::asset_paths().
enum File : std::size_t {
    rocket_warning = 7,
    rocket = 8,
    wall_bottom = 9,
    wall_top = 10,
    laser_off = 11,
    laser_on = 12,
    // The beam shapes are read as beam1 + i, so places 13, 14 and 15 must stay consecutive.
    beam1 = 13,
};

// A wave of `Wave` built as the game builds it, whose obstacles then let go of the shared images
// and read their own.
template <class Wave> class Own_files_wave : public Wave {
public:
    Own_files_wave(obstacles::Constants& constants, const obstacles::Assets& assets,
                   obstacles::Random& random)
        : Wave(constants, assets, random) {
        const File_reader read(assets);
        // Reserving first keeps emplace_back from reallocating: load stores addresses of elements
        // in this vector, and growth would leave earlier obstacles pointing at freed memory.
        files_.reserve(this->obstacles.size());
        for (obstacles::Obstacle* obstacle : this->obstacles) {
            load(read, files_.emplace_back(), *obstacle);
        }
    }

private:
    // Specialised for each wave type, as each obstacle class takes its own images and masks. There
    // is no general definition, so a new wave type needs its own or the program will not link.
    static void load(const File_reader& read, Own_files& files, obstacles::Obstacle& obstacle);

    std::vector<Own_files> files_;
};

template <>
void Own_files_wave<obstacles::Mode_rocket>::load(const File_reader& read, Own_files& files,
                                                  obstacles::Obstacle& obstacle) {
    auto& rocket = static_cast<obstacles::Rocket&>(obstacle);
    files.sprite[0] = read.keyed(File::rocket_warning);
    files.sprite[1] = read.keyed(File::rocket);
    // The mask comes from the rocket's image; the warning gets none.
    files.mask[0] = gfx::Mask::from_sprite(files.sprite[1]);
    rocket.image = {&files.sprite[0], &files.sprite[1]};
    rocket.mask = &files.mask[0];
}

template <>
void Own_files_wave<obstacles::Mode_wall>::load(const File_reader& read, Own_files& files,
                                                obstacles::Obstacle& obstacle) {
    auto& wall = static_cast<obstacles::Wall&>(obstacle);
    files.sprite[0] = read.keyed(File::wall_bottom);
    files.sprite[1] = read.keyed(File::wall_top);
    // Masks run opposite to sprites: images are bottom then top, masks top then bottom, so mask 0
    // is cut from sprite 1.
    files.mask[0] = gfx::Mask::from_sprite(files.sprite[1]);
    files.mask[1] = gfx::Mask::from_sprite(files.sprite[0]);
    wall.image = {&files.sprite[0], &files.sprite[1]};
    wall.mask = {&files.mask[0], &files.mask[1]};
}

template <>
void Own_files_wave<obstacles::Mode_laser>::load(const File_reader& read, Own_files& files,
                                                 obstacles::Obstacle& obstacle) {
    auto& laser = static_cast<obstacles::Laser&>(obstacle);
    files.sprite[0] = read.keyed(File::laser_off);
    files.sprite[1] = read.keyed(File::laser_on);
    files.mask[0] = gfx::Mask::from_sprite(files.sprite[1]);
    laser.image = {&files.sprite[0], &files.sprite[1]};
    laser.mask = &files.mask[0];
}

template <>
void Own_files_wave<obstacles::Mode_beam>::load(const File_reader& read, Own_files& files,
                                                obstacles::Obstacle& obstacle) {
    // A beam reads all three shapes, though it shows only one.
    auto& beam = static_cast<obstacles::Beam&>(obstacle);
    for (std::size_t i = 0; i < files.sprite.size(); ++i) {
        files.sprite[i] = read.plain(File::beam1 + i);
    }
    // Only the shown shape gets a mask: index 2 uses sprite 2, read from place 15. The index must
    // lie within 0 to 2.
    files.mask[0] = gfx::Mask::from_sprite(files.sprite[beam.index]);
    beam.image = {&files.sprite[0], &files.sprite[1], &files.sprite[2]};
    beam.mask = &files.mask[0];
}

} // namespace

obstacles::Mode_maker own_files_maker(Kind kind) {
    switch (kind) {
    case Kind::rocket:
        return obstacles::make_mode<Own_files_wave<obstacles::Mode_rocket>>;
    case Kind::wall:
        return obstacles::make_mode<Own_files_wave<obstacles::Mode_wall>>;
    case Kind::laser:
        return obstacles::make_mode<Own_files_wave<obstacles::Mode_laser>>;
    case Kind::beam:
        return obstacles::make_mode<Own_files_wave<obstacles::Mode_beam>>;
    }
    return nullptr;
}

// The offset (dx, dy) is where b's top left corner lies in a's coordinates. With dx = 5, column 7
// of a meets column 2 of b, while column 3 gives -2 and is skipped.
bool naive_overlap(const gfx::Mask& a, const gfx::Mask& b, int dx, int dy) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int bx = x - dx;
            const int by = y - dy;
            // The range checks come first, so b is never asked about a pixel outside it.
            if (0 <= bx && bx < b.width() && 0 <= by && by < b.height() && a.test(x, y) &&
                b.test(bx, by)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace bench

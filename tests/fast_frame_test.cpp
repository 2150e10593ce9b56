// Every screen drawn twice, once the way the game does it (background composed once, keyed
// sprites run-length encoded, text rendered only when it changes) and once the literal way
// (white fill, 120 tile copies, plain sprites, every text rendered anew), must leave the very same
// bytes in the window, the unused byte of each pixel included.

#include "gfx/background.h"
#include "gfx/text.h"
#include "harness.h"
#include "obstacles/beam.h"
#include "obstacles/kind.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"
#include "play/game.h"
#include "screens/game_over.h"
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using obstacles::Constants;

const obstacles::Assets& plain() {
    return harness::session().plain_assets;
}

void literal_background(SDL_Surface* screen, const Constants& constants) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    gfx::make_pavements(screen, obstacles::tiling(constants), plain().edge_pavement,
                        plain().main_pavement);
}

void literal_play_frame(SDL_Surface* screen, play::Game& game, int time) {
    literal_background(screen, game.constants);
    for (const obstacles::Obstacle* obstacle : game.mode->obstacles) {
        obstacle->display(screen, game.constants);
    }
    game.player.display(screen, game.constants, time);
    gfx::draw_text(screen, plain().font, std::to_string(game.counter.value),
                   game.constants.counter_x, game.constants.counter_y);
}

// A platform on which the window is scribbled on before every frame, so that every frame is drawn
// whole.
struct Scribbled_platform : harness::Scripted_platform {
    Scribbled_platform() {
        holds = [](const gfx::Damage&) { return false; };
    }
};

// Fills the window with a colour neither way draws, so that a pixel either way leaves alone shows.
void scribble(SDL_Surface* screen) {
    SDL_FillRect(screen, nullptr, 0xA5C3E1F0);
}

// The window's bytes after `draw`, row by row without the padding, in a buffer kept between calls.
class Drawn {
public:
    const std::vector<std::uint8_t>& operator()(SDL_Surface* screen,
                                                const std::function<void()>& draw) {
        scribble(screen);
        draw();
        const int row_bytes = screen->w * screen->format->BytesPerPixel;
        bytes_.resize(static_cast<std::size_t>(row_bytes) * screen->h);
        SDL_LockSurface(screen);
        for (int y = 0; y < screen->h; ++y) {
            std::memcpy(bytes_.data() + static_cast<std::size_t>(y) * row_bytes,
                        static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch,
                        row_bytes);
        }
        SDL_UnlockSurface(screen);
        return bytes_;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Where the fast drawing first differs from the literal one.
testing::AssertionResult same_bytes(const std::vector<std::uint8_t>& fast,
                                    const std::vector<std::uint8_t>& literal) {
    if (fast == literal) {
        return testing::AssertionSuccess();
    }
    std::size_t i = 0;
    while (i < fast.size() && i < literal.size() && fast[i] == literal[i]) {
        ++i;
    }
    const std::size_t pixel = i / 4;
    return testing::AssertionFailure() << "first difference at byte " << i << " (x " << pixel % 1000
                                       << ", y " << pixel / 1000 << ")";
}

TEST(Fast_frame, TitleScreenMatchesTheLiteralDrawing) {
    SDL_Surface* screen = harness::screen();
    const Constants constants;
    Scribbled_platform platform;
    screens::Main_menu menu(platform, harness::assets());
    const double x = constants.width_window / 255.0;
    Drawn drawn;
    const auto literal = drawn(screen, [&] {
        literal_background(screen, constants);
        gfx::draw_text(screen, plain().font, "Touch space to", x, constants.height_window / 4.0);
        gfx::draw_text(screen, plain().font, "continue", x, constants.height_window / 2.0);
        gfx::draw_text(screen, plain().small_font,
                       "SPACE: play, G: ghost, M: sound, F11: fullscreen", 12, 450);
    });
    // The second frame reuses what the first one composed and rendered.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(same_bytes(drawn(screen, [&] { menu.display(screen, constants); }), literal))
            << "frame " << frame;
    }
}

TEST(Fast_frame, GameOverScreenMatchesTheLiteralDrawing) {
    SDL_Surface* screen = harness::screen();
    const Constants constants;
    Scribbled_platform platform;
    obstacles::Counter counter;
    screens::GameOver game_over(platform, harness::assets(), counter);
    const double x = constants.width_window / 8.0;
    const double h = constants.height_window;
    Drawn drawn;
    // Two scores, so that a line rendered for the first one must be rendered again.
    for (int score : {7, 1024}) {
        counter.value = score;
        const std::string best = std::to_string(game_over.best_score.value);
        const auto literal = drawn(screen, [&] {
            literal_background(screen, constants);
            gfx::draw_text(screen, plain().font, "Game Over", x, h / 5);
            gfx::draw_text(screen, plain().font, "Score: " + std::to_string(score), x, h / 3);
            gfx::draw_text(screen, plain().font, "Best score: " + best, x, 3 * h / 5);
            gfx::draw_text(screen, plain().font, "Z to restart ", x, 4 * h / 5);
        });
        EXPECT_TRUE(
            same_bytes(drawn(screen, [&] { game_over.display(screen, constants); }), literal))
            << "score " << score;
    }
}

// Two games from the same seed and the same keys, one on the game's assets and one on plain ones,
// played through a whole cycle of waves. Obstacles enter, cross and leave the window at many
// sub-pixel positions, so run-length encoded sprites are clipped on every side; the character
// flies, falls, walks and dies; the score grows.
TEST(Fast_frame, PlayScreenMatchesTheLiteralDrawingInEveryMode) {
    SDL_Surface* screen = harness::screen();
    Scribbled_platform fast_platform;
    Scribbled_platform plain_platform;
    obstacles::Random fast_random(42);
    obstacles::Random plain_random(42);
    play::Game fast(fast_platform, harness::assets(), fast_random);
    play::Game literal(plain_platform, plain(), plain_random);

    Drawn literal_drawn;
    Drawn fast_drawn;
    std::map<std::string, int> compared;
    bool left_first_rocket_wave = false;
    const int time = 7;
    for (int frame = 0; frame < 20000; ++frame) {
        const std::string kind = obstacles::name_of(obstacles::kind_of(*fast.mode));
        ASSERT_EQ(kind, obstacles::name_of(obstacles::kind_of(*literal.mode)));
        if (kind != "rocket") {
            left_first_rocket_wave = true;
        } else if (left_first_rocket_wave) {
            break;
        }
        if (frame % 13 == 0) {
            const auto& expected =
                literal_drawn(screen, [&] { literal_play_frame(screen, literal, time); });
            ASSERT_TRUE(
                same_bytes(fast_drawn(screen, [&] { fast.display(screen, time); }), expected))
                << kind << " wave, frame " << frame << ", score " << fast.counter.value;
            ++compared[kind];
        }
        // Rises for a while, then sinks to the floor and walks, over and over.
        const bool rise = frame % 160 < 50;
        fast_platform.held.space = rise;
        plain_platform.held.space = rise;
        fast.update(screen, time);
        literal.update(screen, time);
        ASSERT_EQ(fast.player.y, literal.player.y);
    }
    for (const char* kind : {"rocket", "wall", "laser", "beam"}) {
        EXPECT_GT(compared[kind], 10) << kind;
    }
}

} // namespace

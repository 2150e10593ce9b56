/*
 * Plays a run one frame at a time: an input is read and recorded, the world is drawn, obstacles
 * and character move, and collisions, sounds and checkpoints follow from where they end up.
 * Recording comes first, so the length of `frames` is the number of the frame under way, counted
 * from 1, and checkpoints rely on that. In a replay the script's SPACE takes the place of the
 * player's, and the game is compared with the run's checkpoints until a first departure is found.
 * Sounds come from comparing two snapshots of the world, one frame apart.
 */
#include "play/game.h"

#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "play/ghost.h"
#include "play/marks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace play {

Game::Game(Platform& platform, const obstacles::Assets& assets, obstacles::Random& random)
    : player(constants.character_x, constants.height_window / 2.0, assets),
      mode(obstacles::make_mode<obstacles::Mode_rocket>(constants, assets, random)),
      platform_(platform), assets_(assets), random_(random),
      background_(assets.edge_pavement, assets.main_pavement) {}

void Game::update(SDL_Surface* screen, int time_loop) {
    // The platform is asked in a replay too, though its answer is then replaced.
    bool space = platform_.check_input().space;
    if (script_) {
        // This frame is not recorded yet, so the length of `frames` is its index in the script: 0
        // in the first frame. Past the script's end SPACE reads as not pressed.
        space = frames.size() < script_->frames.size() && script_->frames[frames.size()].space;
    }
    // The record holds the time in 16 bits, 0 to 65535, while the movement below uses the whole
    // `time_loop`.
    frames.push_back({static_cast<std::uint16_t>(time_loop), space});
    if (space && !player.dead) {
        // Set, not added to: holding SPACE asks for one rise at a time, and the request stays
        // until Character::update can grant it.
        player.up = 1;
    }
    platform_.pause(1);
    if (ghost_) {
        // Given the time before this frame's is added, which is the moment the world drawn below
        // stands at.
        ghost_->catch_up(played_ms_);
    }
    // The frame shows the world as the previous frame left it; only the character's sprite
    // already answers this frame's SPACE.
    if (screen) {
        display(screen, time_loop);
    }
    // A negative time counts as none; cast to unsigned as it is, it would become a huge one.
    played_ms_ += static_cast<std::uint64_t>(std::max(time_loop, 0));
    // Read before the mode is replaced, which would lose the old wave's `end`. The first frame
    // counts as well, since no earlier wave ended to begin that one.
    const bool wave_begins = mode->end || frames.size() == 1;
    if (mode->end) {
        // A new wave stands still in its first frame: nothing moves or scores.
        mode = mode->next_mode(mode->next_constants, assets_, random_);
        ++waves_;
    } else {
        for (obstacles::Obstacle* obstacle : mode->obstacles) {
            // Obstacles get the character's height from before its own move in this frame.
            obstacle->update(counter, player.y, constants, time_loop);
        }
        mode->update();
    }
    player.update(constants, time_loop);
    // After both obstacles and character have moved, so that the masks are compared at positions
    // of the same frame. The cues and the checkpoint come later still, because they read `dead`
    // and `change_window`.
    check_collisions(time_loop);
    cue_changes();
    check(wave_begins || change_window);
}

// A stage is 0 for quiet, 1 for warning or charging, 2 for under way. With a window 1000 wide and
// a warning distance of 300, a rocket at x 1400 is at 0, at 1200 at 1, and at 900 at 2. A laser
// has no quiet stage.
void Game::hear(Heard& heard) const {
    heard.wave = waves_;
    heard.score = counter.value;
    heard.dead = player.dead;
    heard.stages.clear();
    if (const auto* rockets = dynamic_cast<const obstacles::Mode_rocket*>(mode.get())) {
        for (const obstacles::Rocket& rocket : rockets->rockets) {
            const double edge = constants.width_window;
            heard.stages.push_back(rocket.x <= edge                                       ? 2
                                   : rocket.x <= edge + constants.distance_warning_rocket ? 1
                                                                                          : 0);
        }
    } else if (const auto* lasers = dynamic_cast<const obstacles::Mode_laser*>(mode.get())) {
        for (const obstacles::Laser& laser : lasers->lasers) {
            heard.stages.push_back(laser.x <= constants.distance_effective_laser ? 2 : 1);
        }
    }
}

// The swap keeps the last frame's snapshot and lets the one before it be overwritten. However many
// obstacles change stage at once, each cue sounds once: rockets going from stages 0 and 1 to 1 and
// 2 give one warning and one launch. A rocket that goes from 0 to 2 in one long frame gives the
// launch alone.
void Game::cue_changes() {
    std::swap(was_heard_, heard_);
    hear(heard_);
    if (heard_.score > was_heard_.score) {
        platform_.cue(Cue::point);
    }
    // A new wave's obstacles all start from quiet.
    const bool same_wave = heard_.wave == was_heard_.wave;
    bool warned = false;
    bool under_way = false;
    for (std::size_t i = 0; i < heard_.stages.size(); ++i) {
        const std::uint8_t before =
            same_wave && i < was_heard_.stages.size() ? was_heard_.stages[i] : 0;
        warned = warned || (heard_.stages[i] == 1 && before < 1);
        under_way = under_way || (heard_.stages[i] == 2 && before < 2);
    }
    const bool laser = dynamic_cast<const obstacles::Mode_laser*>(mode.get()) != nullptr;
    if (warned) {
        platform_.cue(laser ? Cue::charge : Cue::warning);
    }
    if (under_way) {
        platform_.cue(laser ? Cue::firing : Cue::launch);
    }
    if (heard_.dead && !was_heard_.dead) {
        platform_.cue(Cue::hit);
    }
}

// Drawing also advances the walk cycle, so a second call in the same frame would make the
// character walk faster. Collisions and checkpoints do not read the sprite, so a game played
// without a screen comes out the same.
void Game::display(SDL_Surface* screen, int time) {
    const gfx::Canvas canvas = damage_.begin(screen, platform_.surface_holds(damage_));
    draw_world(canvas, time, false);
    if (script_) {
        replay_mark_.draw(canvas, assets_.small_font, "replay", 12, 12);
    }
    draw_marks(canvas, platform_, assets_, constants, said_);
    damage_.finish();
    platform_.present(damage_);
}

SDL_Rect pause_card(const obstacles::Assets& assets, const obstacles::Constants& constants,
                    const std::string& go_on) {
    const int text_w =
        std::max(gfx::text_width(assets.font, "Paused"), gfx::text_width(assets.small_font, go_on));
    const int w = text_w + 2 * card_padding;
    const int h =
        2 * card_padding + gfx::line_height(assets.font) + 8 + gfx::line_height(assets.small_font);
    // Its left edge clear of the character, unless long words bring the picture's edge nearer.
    const int x = std::min(360, constants.width_window - card_margin - w);
    return {x, (constants.height_window - h) / 2, w, h};
}

void Game::display_paused(SDL_Surface* screen, const std::string& go_on) {
    const gfx::Canvas canvas = damage_.begin(screen, platform_.surface_holds(damage_));
    draw_world(canvas, 0, true);
    // A pale card right of the character, so that the words read over whatever lies there and
    // the character and what comes at it still show through.
    const SDL_Rect card = pause_card(assets_, constants, go_on);
    // The card is kept between frames and made again when its size changes. Its key in gfx::draw,
    // the address of `card_`, stays the same then, so the version tells the new picture from the
    // old. If SDL cannot make the surface, the words are drawn without a card and the next paused
    // frame tries again.
    if (!card_ || card_->w != card.w || card_->h != card.h) {
        card_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, card.w, card.h, 32, SDL_PIXELFORMAT_ARGB8888));
        ++card_version_;
        if (card_) {
            const SDL_Rect inside{3, 3, card.w - 6, card.h - 6};
            SDL_FillRect(card_.get(), nullptr, SDL_MapRGBA(card_->format, 24, 22, 30, 255));
            // SDL_FillRect writes the alpha rather than blending with it: an opaque border 3
            // pixels wide stays around an inside of alpha 220, which lets the world through once
            // the card is blended.
            SDL_FillRect(card_.get(), &inside, SDL_MapRGBA(card_->format, 236, 242, 245, 220));
            SDL_SetSurfaceBlendMode(card_.get(), SDL_BLENDMODE_BLEND);
        }
    }
    if (card_) {
        gfx::draw(canvas, card_.get(), card.x, card.y, &card_, card_version_);
    }
    const auto centred = [&](const gfx::Font& font, const std::string& text) {
        return card.x + (card.w - gfx::text_width(font, text)) / 2;
    };
    paused_.draw(canvas, assets_.font, "Paused", centred(assets_.font, "Paused"),
                 card.y + card_padding);
    // Placed up from the card's bottom edge; the 8 pixels that pause_card adds to the height
    // become the gap below "Paused".
    go_on_.draw(canvas, assets_.small_font, go_on, centred(assets_.small_font, go_on),
                card.y + card.h - card_padding - gfx::line_height(assets_.small_font));
    draw_marks(canvas, platform_, assets_, constants, said_);
    damage_.finish();
    platform_.present(damage_);
}

// Painted from back to front: the ghost shares the character's x, and so must come before it to
// lie behind.
void Game::draw_world(const gfx::Canvas& canvas, int time, bool paused) {
    background_.draw(canvas, obstacles::tiling(constants));
    for (const obstacles::Obstacle* obstacle : mode->obstacles) {
        obstacle->display(canvas, constants);
    }
    if (const auto figure = ghost_ && ghost_shown_ ? ghost_->figure() : std::nullopt) {
        gfx::draw(canvas, assets_.ghost[static_cast<std::size_t>(figure->pose)],
                  constants.character_x, figure->y);
    }
    if (paused) {
        player.draw(canvas, constants);
    } else {
        player.display(canvas, constants, time);
    }
    score_.draw(canvas, assets_.font, std::to_string(counter.value), constants.counter_x,
                constants.counter_y);
}

void Game::check_collisions(int time) {
    // Every pair is tested every frame, also after a hit: a repeated hit only kills again.
    for (const obstacles::Obstacle* obstacle : mode->obstacles) {
        for (int i = 0; i < obstacle->pair_count(); ++i) {
            const obstacles::Collision_pair pair = obstacle->pair(i);
            // The offset is the character's place as seen from the obstacle's part: a character at
            // (110, 250) and a part at (100, 200) give (10, 50).
            if (gfx::overlap(*pair.mask, *player.mask, player.rect.x - pair.rect.x,
                             player.rect.y - pair.rect.y)) {
                player.dead = true;
            }
        }
    }
    // A dead character sinks on first; the game is over once its next full step would reach the
    // floor line.
    if (player.dead && player.at_floor_line(constants, time)) {
        change_window = true;
    }
}

namespace {

// FNV-1a, over the bits of each value in turn.
class World_hash {
public:
    // Takes the lowest byte first by shifting, so the hash does not depend on the machine's byte
    // order.
    void add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i, value >>= 8) {
            hash_ = (hash_ ^ (value & 0xff)) * 0x100000001b3;
        }
    }
    // By bits, so two heights that differ in their last digit, or 0.0 and -0.0, give different
    // hashes.
    void add(double value) {
        // Emscripten's libc++ 13 has no std::bit_cast.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void add(const gfx::Rect& rect) {
        add(rect.x);
        add(rect.y);
        add(rect.w);
        add(rect.h);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325;
};

} // namespace

// The hash depends on which values go in and in what order. A change to either makes runs kept
// earlier depart at their first checkpoint.
store::Checkpoint Game::checkpoint() const {
    World_hash world;
    world.add(waves_);
    world.add(counter.value);
    world.add(player.y);
    world.add(player.rect);
    world.add(static_cast<int>(player.dead));
    world.add(constants.speed_rocket);
    world.add(constants.speed_wall);
    world.add(constants.speed_beam);
    for (const obstacles::Obstacle* obstacle : mode->obstacles) {
        world.add(obstacle->x);
        world.add(obstacle->y);
        for (int i = 0; i < obstacle->pair_count(); ++i) {
            world.add(obstacle->pair(i).rect);
        }
    }
    return {frames.size(), waves_ + 1, counter.value, player.rect.y, world.value()};
}

// Checkpoints are recorded before the early return, so they go on after a departure, while
// `departure` keeps the first one found. `next_kept_` moves forward only when its frame comes up,
// so the kept checkpoints must be in rising order of frame.
void Game::check(bool due) {
    if (due) {
        checkpoints.push_back(checkpoint());
    }
    // A run of the first format holds no checkpoints: only its score can be held against it.
    if (!script_ || script_->checkpoints.empty() || !departure.empty()) {
        return;
    }
    const std::vector<store::Checkpoint>& kept = script_->checkpoints;
    const std::uint64_t frame = frames.size();
    std::string what;
    // Whether the two differ at most in the obstacles, where the end of one game is the news.
    bool same_so_far = true;
    if (next_kept_ < kept.size() && kept[next_kept_].frame == frame) {
        // Made only where it is held against the run: the other frames need no hash.
        const store::Checkpoint now = due ? checkpoints.back() : checkpoint();
        const store::Checkpoint& then = kept[next_kept_++];
        what = store::difference(now, then);
        same_so_far = now.wave == then.wave && now.score == then.score && now.height == then.height;
    } else if (due && !change_window) {
        // A wave begins where the run had none begin.
        const store::Checkpoint& now = checkpoints.back();
        // A copy that differs in the wave alone, so that the wave is what gets reported. If the
        // run's checkpoints are at frames 1 and 300 and a wave begins here at 290, it is held
        // against the wave of frame 1.
        store::Checkpoint then = now;
        then.wave = next_kept_ > 0 ? kept[next_kept_ - 1].wave : 0;
        what = store::difference(now, then);
        same_so_far = false;
    }
    const bool run_ends = frame == script_->frames.size();
    // The end must fall on the run's last frame. In a run of 500 frames, a game over at 480 is
    // reported here, in place of a difference in the obstacles alone; with both at 500 there is
    // nothing to tell.
    if (same_so_far && change_window && !run_ends) {
        what = "the game is over, and the run goes on";
    } else if (same_so_far && run_ends && !change_window) {
        what = "the run is over, and the game goes on";
    }
    if (!what.empty()) {
        departure = "at frame " + std::to_string(frame) + ", " + what;
    }
}

} // namespace play

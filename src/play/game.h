#pragma once

#include "gfx/background.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "obstacles/mode.h"
#include "obstacles/random.h"
#include "play/character.h"
#include "play/platform.h"
#include "store/run.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace play {

class Ghost;
using obstacles::Counter;

// The rules a game is played by, as a kept run names them. Raised with every change that makes a
// run play another way (the waves a seed gives, the tuning, a frame's steps or their order),
// since a run of other rules cannot be played again; the corpus of runs in tests/runs/ is then
// recorded again (scripts/record-runs).
inline constexpr int rules = 2;

// Between the pause card's words and its edges, and at least between the card and the picture's.
inline constexpr int card_padding = 28;
inline constexpr int card_margin = 20;

// Where the pause card stands, saying "Paused" over `go_on`: right of the character, sized to
// its words.
SDL_Rect pause_card(const obstacles::Assets& assets, const obstacles::Constants& constants,
                    const std::string& go_on);

// The play screen: one game, from the first rocket wave until the dead character lies at the
// floor line.
class Game {
public:
    Game(Platform& platform, const obstacles::Assets& assets, obstacles::Random& random);

    // One frame over `time_loop` ms, the measured length of the previous frame; on no `screen`,
    // drawn nowhere.
    void update(SDL_Surface* screen, int time_loop);
    void display(SDL_Surface* screen, int time);
    // Shows the world as the last frame left it, nothing moved, with a mark saying it is paused
    // and `go_on`, the keys that go on.
    void display_paused(SDL_Surface* screen, const std::string& go_on);
    void check_collisions(int time);

    // Takes the keys of each frame from `run`, frame for frame, instead of the platform's, and
    // says on the picture that this is a replay; the steps are the caller's to give. Each frame
    // is held against the run's checkpoints, and `departure` says where it first goes another
    // way.
    void follow(const store::Run& run) { script_ = &run; }
    // Plays `ghost` along, drawn faint behind the character; none to draw none.
    void play_along(Ghost* ghost) { ghost_ = ghost; }
    // Shows or hides the ghost played along; hidden, it still follows its run.
    void show_ghost(bool shown) { ghost_shown_ = shown; }

    bool change_window = false;
    // The frames played so far, their steps and keys.
    std::vector<store::Run_frame> frames;
    // What the game was as each wave began, and as it ended.
    std::vector<store::Checkpoint> checkpoints;
    // Where a game following a run first went another way than the run, for the player: "at
    // frame 812, the score is 3, not 4"; empty while it has not.
    std::string departure;
    Constants constants;
    Character player;
    std::unique_ptr<obstacles::Mode> mode;
    Counter counter;

private:
    // What the player hears of the world: the score, the hit, and where each obstacle of the
    // wave stands (0 quiet, 1 warning, 2 under way).
    struct Heard {
        // Which wave of the game, counted (none before the first frame): a wave's address may be
        // the last one's.
        int wave = -1;
        int score = 0;
        bool dead = false;
        std::vector<std::uint8_t> stages;
    };
    void hear(Heard& heard) const;
    // Draws the world; the character's pose moves on unless paused.
    void draw_world(const gfx::Canvas& canvas, int time, bool paused);
    // Cues what this frame changed.
    void cue_changes();
    // What the game is now, as a checkpoint would keep it.
    store::Checkpoint checkpoint() const;
    // Keeps a checkpoint after a frame that began a wave or ended the game (`due`), and holds
    // the frame against the run it follows.
    void check(bool due);

    Heard heard_;
    Heard was_heard_;
    // The waves update() has started.
    int waves_ = 0;
    gfx::Damage damage_;
    Platform& platform_;
    const obstacles::Assets& assets_;
    obstacles::Random& random_;
    gfx::Background background_;
    gfx::Text_line score_;
    const store::Run* script_ = nullptr;
    // The run's next checkpoint to meet.
    std::size_t next_kept_ = 0;
    Ghost* ghost_ = nullptr;
    bool ghost_shown_ = true;
    // The play time the frames have moved the world by.
    std::uint64_t played_ms_ = 0;
    gfx::Text_line replay_mark_;
    gfx::Text_line paused_;
    gfx::Text_line go_on_;
    gfx::Text_line said_;
    gfx::Surface_ptr card_;
    std::uint64_t card_version_ = 0;
};

} // namespace play

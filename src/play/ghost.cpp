/*
 * Replays a kept run in a private Game, using the run's own steps and keys, so that its character
 * can be drawn beside another game's. The constructor ties that game to the run, catch_up()
 * advances it to a play time, and figure() reads the pose without moving anything.
 */
#include "play/ghost.h"

#include "play/game.h"

namespace play {

// A platform that takes nothing in and gives nothing out: the ghost's game runs on it unseen
// and unheard, its steps given.
class Ghost::Silent : public Platform {
public:
    Held_keys check_input() override { return {}; }
    bool done_with_game() override { return false; }
    bool window_left() override { return false; }
    void wait_for_events(std::uint32_t) override {}
    std::uint64_t ticks() override { return 0; }
    void pause(std::uint32_t) override {}
    std::uint64_t fine_ticks() override { return 0; }
    std::uint64_t fine_rate() override { return 1; }
    void pause_fine(std::uint64_t) override {}
    SDL_Surface* surface() override { return nullptr; }
    void present(const gfx::Damage&) override {}
    Press_counts take_presses() override { return {}; }

protected:
    void sound(Cue) override {}
    void switched(bool) override {}
};

// The game holds references to silent_ and random_, so both must be declared before game_; the run
// is also held by reference and must outlive the ghost.
Ghost::Ghost(const obstacles::Assets& assets, const store::Run& run)
    : run_(run), silent_(std::make_unique<Silent>()), random_(run.seed),
      game_(std::make_unique<Game>(*silent_, assets, random_)) {
    silent_->set_sound_on(false, false);
    game_->follow(run_);
}

// Defined here because the header only declares Silent and Game, which unique_ptr must see whole
// to delete.
Ghost::~Ghost() = default;

void Ghost::catch_up(std::uint64_t played_ms) {
    // Only whole frames are taken: with steps 16, 16, 20 and played_ms 40, two run and at_ms_
    // stops at 32, as 52 is too far.
    while (next_ < run_.frames.size() && !game_->change_window &&
           at_ms_ + run_.frames[next_].step <= played_ms) {
        at_ms_ += run_.frames[next_].step;
        game_->update(nullptr, run_.frames[next_].step);
        ++next_;
    }
}

std::optional<Ghost::Figure> Ghost::figure() const {
    if (game_->change_window) {
        return std::nullopt;
    }
    const Character& c = game_->player;
    const bool rising = !game_->frames.empty() && game_->frames.back().space;
    return Figure{c.y, c.dead   ? Character::dead_pose
                       : rising ? Character::flying
                                : Character::plain};
}

} // namespace play

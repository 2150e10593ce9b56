#pragma once

#include "gfx/background.h"
#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "play/platform.h"
#include "store/best_score.h"

#include <array>
#include <optional>

namespace screens {

using obstacles::Constants;

// Shows the score and the best score, records a new best, and waits for Z.
class GameOver {
public:
    // Reads the best score file as its last step.
    GameOver(play::Platform& platform, const obstacles::Assets& assets,
             const obstacles::Counter& counter,
             const std::filesystem::path& best_score_file = "best_score.txt");

    void update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants);
    // Draws the frame and shows it at once.
    void display(SDL_Surface* screen, const Constants& constants);

    bool change_window = false;
    const obstacles::Counter& counter;

private:
    void draw(SDL_Surface* screen, const Constants& constants);

    play::Platform& platform_;
    const obstacles::Assets& assets_;
    gfx::Background background_;
    gfx::Damage damage_;
    std::array<gfx::Text_line, 4> lines_;
    // Under the best score, when a new best could not be saved.
    gfx::Text_line not_saved_;
    bool cued_ = false;
    std::optional<store::Saved> saved_;

public:
    // Declared last: the file is read once the screen is otherwise ready.
    store::Best_score best_score;
};

} // namespace screens

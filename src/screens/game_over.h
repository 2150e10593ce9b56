#pragma once

#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "obstacles/counter.h"
#include "play/platform.h"
#include "screens/still_screen.h"
#include "store/best_score.h"
#include "store/run.h"

#include <array>
#include <optional>

namespace screens {

// Shows the score and the best score, records a new best, and waits for Z.
class GameOver final : public Still_screen {
public:
    // Reads the best score file as its last step. `run`, if any, is the game played, kept beside
    // the best score when it sets a new one.
    GameOver(play::Platform& platform, const obstacles::Assets& assets,
             const obstacles::Counter& counter,
             const std::filesystem::path& best_score_file = "best_score.txt",
             const store::Run* run = nullptr);

    void update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants);

    bool change_window = false;
    const obstacles::Counter& counter;

private:
    void draw_lines(const gfx::Canvas& canvas, const Constants& constants) override;

    std::array<gfx::Text_line, 4> lines_;
    // Under the best score, when a new best, or its run, could not be saved.
    gfx::Text_line not_saved_;
    // Beside the best score, when this game's new best was saved.
    gfx::Text_line new_best_;
    bool run_not_saved_ = false;
    bool cued_ = false;
    std::filesystem::path best_run_file_;
    const store::Run* run_;
    std::optional<store::Saved> saved_;

public:
    // Declared last: the file is read once the screen is otherwise ready.
    store::Best_score best_score;
};

} // namespace screens

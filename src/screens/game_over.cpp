#include "screens/game_over.h"

#include <iostream>
#include <string>

namespace screens {

GameOver::GameOver(play::Platform& platform, const obstacles::Assets& assets,
                   const obstacles::Counter& counter, const std::filesystem::path& best_score_file,
                   const store::Run* run)
    : Still_screen(platform, assets), counter(counter),
      best_run_file_(store::best_run_beside(best_score_file)), run_(run),
      best_score(best_score_file) {}

void GameOver::update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants) {
    // Before drawing, so that a new best shows on both lines from the first frame; afterwards the
    // comparison fails, so the file is written at most once. The save decides the tune, as
    // another game may have saved a best as high meanwhile; the game over's waits for it, so
    // that the two sound together.
    if (counter.value > best_score.value) {
        // The run is saved with the score, under its lock, so that two games ending at once
        // cannot leave one's score beside the other's run.
        std::string problem;
        saved_ = best_score.update(counter.value, [&] {
            if (run_) {
                problem = store::save_run(best_run_file_, *run_, false);
            }
        });
        if (!problem.empty()) {
            run_not_saved_ = true;
            std::cerr << "updraft: " << best_run_file_.string() << ": " << problem << '\n';
        }
    }
    if (!cued_) {
        platform_.cue(play::Cue::game_over);
        cued_ = true;
        if (saved_ && saved_ != store::Saved::theirs) {
            platform_.cue(play::Cue::new_best);
        }
    }
    draw(screen, constants);
    show(clock);
    if (platform_.check_input().z) {
        change_window = true;
    }
}

void GameOver::draw_lines(const gfx::Canvas& canvas, const Constants& constants) {
    const double x = constants.width_window / 8.0;
    const double h = constants.height_window;
    const gfx::Font& font = assets_.font;
    lines_[0].draw(canvas, font, "Game Over", x, h / 5);
    lines_[1].draw(canvas, font, "Score: " + std::to_string(counter.value), x, h / 3);
    const std::string best = "Best score: " + std::to_string(best_score.value);
    lines_[2].draw(canvas, font, best, x, 3 * h / 5);
    lines_[3].draw(canvas, font, "Z to restart ", x, 4 * h / 5);
    // Under the best line, between it and the next; the mark of a new best beside it, its
    // middle on the line's, unless the line is too long to leave it room.
    const gfx::Font& small = assets_.small_font;
    const double under = 3 * h / 5 + 88;
    double under_x = x;
    if (saved_ == store::Saved::ours) {
        constexpr int gap = 24;
        const std::string mark = "new best!";
        const double beside = x + gfx::text_width(font, best) + gap;
        if (beside + gfx::text_width(small, mark) <= constants.width_window - gap) {
            new_best_.draw(canvas, small, mark, beside,
                           3 * h / 5 + (gfx::line_height(font) - gfx::line_height(small)) / 2);
        } else {
            new_best_.draw(canvas, small, mark, x, under);
            under_x = x + gfx::text_width(small, mark) + gap;
        }
    }
    if (saved_ == store::Saved::not_saved || run_not_saved_) {
        not_saved_.draw(canvas, small, run_not_saved_ ? "best run not saved" : "best not saved",
                        under_x, under);
    }
}

} // namespace screens

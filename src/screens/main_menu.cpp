#include "screens/main_menu.h"

#include "gfx/text.h"
#include "screens/keys.h"

#include <string>

namespace screens {

Main_menu::Main_menu(play::Platform& platform, const obstacles::Assets& assets, bool new_press,
                     Title_news news)
    : Still_screen(platform, assets), news_(news), armed_(!new_press) {}

void Main_menu::update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants) {
    draw(screen, constants);
    show(clock);
    // Sampled after drawing, so the screen always shows at least one frame.
    const bool space = platform_.check_input().space;
    if (space && armed_) {
        change_window = true;
        platform_.cue(play::Cue::start);
    }
    armed_ = armed_ || !space;
}

void Main_menu::draw_lines(const gfx::Canvas& canvas, const Constants& constants) {
    const double x = constants.width_window / 255.0;
    lines_[0].draw(canvas, assets_.font, "Touch space to", x, constants.height_window * 1 / 4.0);
    lines_[1].draw(canvas, assets_.font, "continue", x, constants.height_window / 2.0);
    // Between the prompt and the line the screen loop says low on the screen, far below the
    // marks of the top-right corner.
    constexpr int left = 12;
    if (news_.best > 0) {
        best_.draw(canvas, assets_.small_font, "Best score: " + std::to_string(news_.best), left,
                   404);
    }
    keys_.draw(canvas, assets_.small_font, title_keys(platform_.controls(), news_.run_shown), left,
               450);
}

} // namespace screens

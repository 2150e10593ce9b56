#pragma once

#include "gfx/text.h"
#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "play/platform.h"
#include "screens/still_screen.h"

#include <array>

namespace screens {

// What the title tells beside its prompt: the best score, none below 1, and whether R has a best
// run to show.
struct Title_news {
    int best = 0;
    bool run_shown = false;
};

// The title screen: waits for SPACE. Under its prompt, in the small font, the best score and the
// keys, named for what the player plays with.
class Main_menu final : public Still_screen {
public:
    // `new_press`: SPACE held as the screen opens, or pressed just before, counts only once let
    // go and pressed again, as after the key that ended a replay.
    Main_menu(play::Platform& platform, const obstacles::Assets& assets, bool new_press = false,
              Title_news news = {});

    void update(SDL_Surface* screen, play::Frame_clock& clock, const Constants& constants);

    bool change_window = false;

private:
    void draw_lines(const gfx::Canvas& canvas, const Constants& constants) override;

    std::array<gfx::Text_line, 2> lines_;
    gfx::Text_line best_;
    gfx::Text_line keys_;
    Title_news news_;
    bool armed_;
};

} // namespace screens

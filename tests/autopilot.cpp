#include "autopilot.h"

#include "app/screen_loop.h"
#include "obstacles/beam.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace autopilot {

void Autopilot::reset() {
    modes_survived_ = 0;
    seen_mode_ = false;
}

const Autopilot::Box& Autopilot::solid_box(const gfx::Mask& mask) {
    auto found = boxes_.find(&mask);
    if (found != boxes_.end()) {
        return found->second;
    }
    Box box{mask.width(), mask.height(), -1, -1};
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.test(x, y)) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                       std::max(box.y1, y)};
            }
        }
    }
    return boxes_.emplace(&mask, box).first->second;
}

namespace {

// In step k from now the character's top must not lie strictly between lo and hi.
struct Span {
    int k;
    double lo, hi;
};

constexpr int horizon_ms = 3000;

} // namespace

bool Autopilot::decide(const play::Game& game) {
    const Kind kind = kind_of(*game.mode);
    if (!seen_mode_) {
        seen_mode_ = true;
        last_kind_ = kind;
    } else if (kind != last_kind_) {
        ++modes_survived_;
        last_kind_ = kind;
    }
    const play::Character& player = game.player;
    if (player.dead || gave_up()) {
        return false;
    }

    const obstacles::Constants& c = game.constants;
    const double dt = step_ms_;
    const double rise = c.speed_player * dt;
    const int steps = horizon_ms / step_ms_;
    const Box& me = solid_box(*player.mask);
    const double me_x0 = player.rect.x + me.x0;
    const double me_x1 = player.rect.x + me.x1;

    std::vector<Span> spans;
    // Forbids the character's top from the heights where its solid box meets the obstacle's box
    // standing at top `top`, for steps first to last.
    auto forbid = [&](int first, int last, const Box& box, auto top_at) {
        first = std::max(first, 1);
        last = std::min(last, steps);
        for (int k = first; k <= last; ++k) {
            const double top = top_at(k);
            spans.push_back({k, top + box.y0 - me.y1, top + box.y1 - me.y0});
        }
    };
    // The steps in which a box moving left at `speed` overlaps the character's columns.
    auto passing = [&](double x, const Box& box, double speed, int& first, int& last) {
        const double per_step = speed * dt;
        // Two steps early and late, so that a plan never hangs on a pixel.
        const double margin = 2 + 2 * per_step;
        first = static_cast<int>(std::ceil((x + box.x0 - me_x1 - margin) / per_step));
        last = static_cast<int>(std::floor((x + box.x1 - me_x0 + margin) / per_step));
    };

    for (const obstacles::Obstacle* obstacle : game.mode->obstacles) {
        if (const auto* rocket = dynamic_cast<const obstacles::Rocket*>(obstacle)) {
            // Beyond the edge it still follows the character; it is dodged once it flies straight.
            if (rocket->x > c.width_window) {
                continue;
            }
            const Box& box = solid_box(*rocket->mask);
            int first, last;
            passing(rocket->x, box, c.speed_rocket, first, last);
            const double top = rocket->rect.y;
            forbid(first, last, box, [&](int) { return top; });
        } else if (const auto* wall = dynamic_cast<const obstacles::Wall*>(obstacle)) {
            const int limit = c.height_window / 2 - c.gap_wall / 2 - 2 * c.edge;
            // The gap's offset, step by step, with its turns at the band's ends.
            std::vector<double> offset(static_cast<std::size_t>(steps) + 1, wall->y);
            double y = wall->y;
            int direction = wall->direction;
            for (int k = 1; k <= steps; ++k) {
                const double candidate = y + direction * wall->speed_y * dt;
                if (-limit <= candidate && candidate <= limit) {
                    y = candidate;
                } else {
                    direction = -direction;
                }
                offset[static_cast<std::size_t>(k)] = y;
            }
            for (int i = 0; i < 2; ++i) {
                const obstacles::Collision_pair pair = wall->pair(i);
                const Box& box = solid_box(*pair.mask);
                int first, last;
                passing(wall->x + (pair.rect.x - gfx::to_pixel(wall->x)), box, c.speed_wall, first,
                        last);
                const double top = pair.rect.y;
                forbid(first, last, box,
                       [&](int k) { return top + offset[static_cast<std::size_t>(k)] - wall->y; });
            }
        } else if (const auto* laser = dynamic_cast<const obstacles::Laser*>(obstacle)) {
            const Box& box = solid_box(*laser->mask);
            const double per_step = c.speed_laser * dt;
            // Fires once the countdown is down to distance_effective_laser and stops with the
            // wave, in the step that takes it to 0.
            const int first =
                static_cast<int>(std::ceil((laser->x - c.distance_effective_laser) / per_step)) - 2;
            const int last = static_cast<int>(std::ceil(laser->x / per_step));
            const double top = laser->rect.y;
            forbid(first, last, box, [&](int) { return top; });
        } else if (const auto* beam = dynamic_cast<const obstacles::Beam*>(obstacle)) {
            const Box& box = solid_box(*beam->mask);
            int first, last;
            passing(beam->x, box, c.speed_beam, first, last);
            const double top = beam->rect.y;
            forbid(first, last, box, [&](int) { return top; });
        }
    }

    // Every frame the character moves by exactly one step, up or down, so the heights it can
    // reach lie on a grid through its present height. Backwards over the horizon, each cell learns
    // how long the best path from it survives and how far that path strays from the middle.
    const double y0 = player.y;
    const double lowest = player.floor_line(c);
    const double highest = c.edge + rise;
    const int above = std::max(0, static_cast<int>(std::floor((y0 - highest) / rise)));
    const int below = std::max(0, static_cast<int>(std::floor((lowest - y0) / rise)));
    const int bins = above + below + 1;
    auto height = [&](int b) { return y0 + (b - above) * rise; };

    struct Value {
        int survives; // the step it dies in, or steps + 1
        double stray;
    };
    auto better = [](const Value& a, const Value& b) {
        return a.survives != b.survives ? a.survives > b.survives : a.stray < b.stray;
    };
    const double middle = (highest + lowest) / 2;
    std::vector<double> stray(static_cast<std::size_t>(bins));
    for (int b = 0; b < bins; ++b) {
        stray[static_cast<std::size_t>(b)] = 0.01 * std::abs(height(b) - middle);
    }
    auto up_of = [&](int b) { return b > 0 ? b - 1 : b + 1; };
    auto down_of = [&](int b) { return b + 1 < bins ? b + 1 : b; };
    std::vector<std::uint8_t> blocked(static_cast<std::size_t>(steps + 1) * bins);
    std::vector<Value> next(bins), now(bins);
    // The step from cell b at step k, to the better of its two cells at step k + 1.
    auto step = [&](const std::uint8_t* blocked_now, int k, int b, int up, int down) {
        if (blocked_now[b]) {
            now[b] = {k, stray[b]};
        } else {
            const Value& pick = better(next[up], next[down]) ? next[up] : next[down];
            now[b] = {pick.survives, pick.stray + stray[b]};
        }
    };
    // A wide berth where one is possible, a narrow one otherwise.
    for (const double margin : {12.0, 3.0}) {
        std::fill(blocked.begin(), blocked.end(), 0);
        for (const Span& span : spans) {
            const int from =
                std::max(0, static_cast<int>(std::floor((span.lo - margin - y0) / rise)) + above);
            const int to = std::min(
                bins - 1, static_cast<int>(std::ceil((span.hi + margin - y0) / rise)) + above);
            for (int b = from; b <= to; ++b) {
                const double y = height(b);
                if (span.lo - margin < y && y < span.hi + margin) {
                    blocked[static_cast<std::size_t>(span.k) * bins + b] = 1;
                }
            }
        }
        const std::uint8_t* last = &blocked[static_cast<std::size_t>(steps) * bins];
        for (int b = 0; b < bins; ++b) {
            next[b] = {last[b] ? steps : steps + 1, stray[b]};
        }
        for (int k = steps - 1; k >= 1; --k) {
            const std::uint8_t* blocked_now = &blocked[static_cast<std::size_t>(k) * bins];
            step(blocked_now, k, 0, up_of(0), down_of(0));
            for (int b = 1; b + 1 < bins; ++b) {
                step(blocked_now, k, b, b - 1, b + 1);
            }
            if (bins > 1) {
                step(blocked_now, k, bins - 1, up_of(bins - 1), down_of(bins - 1));
            }
            std::swap(now, next);
        }
        const Value& up = next[up_of(above)];
        const Value& down = next[down_of(above)];
        if (std::max(up.survives, down.survives) > steps || margin < 12) {
            return above > 0 && better(up, down);
        }
    }
    return false;
}

Autoplay::Autoplay(int step_ms) : pilot(step_ms) {
    // The play screen's frame time is its 1 ms pause plus the time to present.
    platform.present_cost = static_cast<std::uint64_t>(step_ms - 1);
    platform.held = {true, true};
    platform.on_drain = [this](int) {
        // The scripted platform logs every pause and present; over hours of play that log, not
        // the game, would be what grows.
        platform.pauses.clear();
        platform.present_times.clear();
        platform.present_fine_times.clear();
        if (game_over_pending_) {
            // The first frame of the game-over screen has run and saved any new best.
            game_over_pending_ = false;
            if (after_game_over) {
                after_game_over(games.back());
            }
        }
        if (!in_play_frame_) {
            return;
        }
        in_play_frame_ = false;
        if (after_frame) {
            after_frame(*game_);
        }
        Game_record& current = games.back();
        if (game_->player.dead && !current.dead) {
            current.dead = true;
            current.died_in = kind_of(*game_->mode);
            current.modes_survived = pilot.modes_survived();
            current.gave_up = pilot.gave_up();
        }
        if (game_->change_window) {
            Game_record& record = games.back();
            record.score = game_->counter.value;
            record.game_ms = platform.now - game_start_;
            game_over_pending_ = true;
            playing_ = false;
            // Leaves the game-over screen at once, and starts the next game from the title.
            platform.held = {true, true};
        }
    };
}

void Autoplay::run(SDL_Surface* screen, const obstacles::Assets& assets,
                   obstacles::Random& random) {
    platform.screen = screen;
    const auto watch = [this](const play::Game& game) {
        if (!playing_) {
            // The first frame of a new game.
            if (!games.empty() && stop && stop(games)) {
                platform.quit = true;
            }
            playing_ = true;
            games.emplace_back();
            game_start_ = platform.now;
            pilot.reset();
            pilot.give_up_after_modes = give_up_after(static_cast<int>(games.size()) - 1);
        }
        game_ = &game;
        in_play_frame_ = true;
        platform.held.space = pilot.decide(game);
    };
    app::run_screens(platform, assets, random, watch, "best_score.txt", hooks);
    if (playing_ && !games.empty() && games.back().game_ms == 0) {
        // Quit in the middle of a game: it has no record.
        games.pop_back();
    }
}

void play_every_wave(Autoplay& play, std::set<Kind>& kinds) {
    play.give_up_after = [](int index) { return index == 0 ? 5 : 0; };
    play.stop = [](const std::vector<Game_record>& played) { return played.size() >= 2; };
    play.after_frame = [&kinds](const play::Game& game) { kinds.insert(kind_of(*game.mode)); };
}

store::Run flown_run(std::uint64_t seed, int step_ms, int give_up_after_modes) {
    harness::Scripted_platform platform;
    obstacles::Random random(seed);
    play::Game game(platform, harness::assets(), random);
    Autopilot pilot(step_ms);
    pilot.give_up_after_modes = give_up_after_modes;
    while (!game.change_window) {
        platform.held.space = pilot.decide(game);
        game.update(nullptr, step_ms);
    }
    return harness::played_run(seed, game.frames);
}

Pauses::Pauses(Autoplay& play) : play_(play) {
    const auto inner = play.platform.on_drain;
    play.platform.on_drain = [this, inner](int drain) {
        inner(drain);
        if (drain == resume_at_) {
            play_.platform.presses.pause = 1;
        }
        if (drain == left_until_) {
            play_.platform.left = false;
        } else if (drain == left_until_ + 3) {
            play_.platform.presses.go_on = 1;
        }
    };
}

void Pauses::pause(bool by_key) {
    if (by_key) {
        play_.platform.presses.pause = 1;
        resume_at_ = play_.platform.drains + 12;
    } else {
        play_.platform.left = true;
        left_until_ = play_.platform.drains + 12;
    }
}

} // namespace autopilot

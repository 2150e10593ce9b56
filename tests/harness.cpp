#include "harness.h"

#include "gfx/scaled_view.h"
#include "play/game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace harness {

Session& session() {
    static Session* opened = [] {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        auto* s = new Session{machine::Sdl_window(1000, 600), {}, {}};
        const SDL_PixelFormat& format = *s->window.surface()->format;
        s->assets = obstacles::load_assets(format, obstacles::Drawing::fast);
        s->plain_assets = obstacles::load_assets(format, obstacles::Drawing::plain);
        return s;
    }();
    return *opened;
}

bool Scripted_platform::done_with_game() {
    ++drains;
    if (on_drain) {
        on_drain(drains);
    }
    return quit;
}

void Scripted_platform::pause_fine(std::uint64_t count) {
    ++fine_pauses;
    const std::int64_t slept =
        static_cast<std::int64_t>(count) + (fine_overshoot ? fine_overshoot(fine_pauses) : 0);
    fine_ns += static_cast<std::uint64_t>(std::max<std::int64_t>(slept, 0));
    now += fine_ns / 1'000'000;
    fine_ns %= 1'000'000;
}

SDL_Surface* Scripted_platform::surface() {
    return screen ? screen : harness::screen();
}

bool Scripted_platform::surface_holds(const gfx::Damage& damage) {
    if (holds) {
        return holds(damage);
    }
    return &damage == held_ && surface() == held_on_;
}

void Scripted_platform::present(const gfx::Damage& damage) {
    held_ = &damage;
    held_on_ = surface();
    present_fine_times.push_back(fine_ticks());
    now += present_cost;
    present_times.push_back(now);
    if (on_present) {
        on_present(damage);
    }
}

SDL_Color colour_at(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    SDL_Color colour{0, 0, 0, 255};
    SDL_GetRGB(pixel, surface->format, &colour.r, &colour.g, &colour.b);
    return colour;
}

std::string text_of(const SDL_Rect& r) {
    // Appended, not added up: GCC 12 takes "(" + std::string for an overlapping copy.
    std::string text = "(";
    text.append(std::to_string(r.x)).append(", ").append(std::to_string(r.y)).append(", ");
    return text.append(std::to_string(r.w)).append(" x ").append(std::to_string(r.h)).append(")");
}

gfx::Surface_ptr scaled_whole(SDL_Surface* picture, int w, int h) {
    gfx::Surface_ptr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, picture->format->BitsPerPixel,
                                                        picture->format->format));
    SDL_FillRect(out.get(), nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    const gfx::Scaled_view view(picture->w, picture->h, w, h);
    const SDL_Rect& s = view.shown();
    view.scale(*picture, s,
               static_cast<char*>(out->pixels) + s.y * out->pitch +
                   s.x * out->format->BytesPerPixel,
               out->pitch);
    return out;
}

std::vector<std::uint8_t> snapshot(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    std::vector<std::uint8_t> copy;
    const int row_bytes = surface->w * surface->format->BytesPerPixel;
    copy.reserve(static_cast<std::size_t>(row_bytes) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
        copy.insert(copy.end(), pixels + y * surface->pitch,
                    pixels + y * surface->pitch + row_bytes);
    }
    SDL_UnlockSurface(surface);
    return copy;
}

store::Run played_run(std::uint64_t seed, const std::vector<store::Run_frame>& frames) {
    Scripted_platform platform;
    obstacles::Random random(seed);
    play::Game game(platform, assets(), random);
    for (std::size_t i = 0; i < frames.size() && !game.change_window; ++i) {
        platform.held.space = frames[i].space;
        game.update(nullptr, frames[i].step);
    }
    store::Run run;
    run.seed = seed;
    run.score = game.counter.value;
    run.version = "1.0.0";
    run.rules = play::rules;
    run.frames = game.frames;
    run.checkpoints = game.checkpoints;
    return run;
}

} // namespace harness

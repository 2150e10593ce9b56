// The benchmark: the play frame of each wave against the cost of writing one window's pixels, the
// switching frame of each wave, and the collision test, each beside its literal counterpart.

#include "literal.h"
#include "scenes.h"

#include "gfx/mask.h"
#include "gfx/rect.h"
#include "gfx/scaled_view.h"
#include "gfx/sdl_handles.h"
#include "play/effects.h"
#include "sound/device.h"
#include "sound/mixer.h"
#include "sound/synth.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using bench::Kind;
using bench::Session;

// Every play benchmark holds the world still (a time step of 0 ms), so that each iteration draws
// and tests the same mid-wave scene however many iterations the library asks for.
constexpr int still = 0;

// The play frame also sways the scene to and fro by a real frame's step, so that what it presents
// is what a moving frame presents: in a real window, presenting is most of the cost.
void play_frame(benchmark::State& state, Session& session, Kind kind) {
    bench::Play_scene scene(session, session.fast, kind);
    bool forth = true;
    for (auto _ : state) {
        scene.sway(forth);
        forth = !forth;
        scene.game.update(scene.platform.surface(), still);
    }
}

void play_frame_literal(benchmark::State& state, Session& session) {
    bench::Play_scene scene(session, session.plain, Kind::rocket);
    for (auto _ : state) {
        bench::literal_update(scene.game, scene.platform, scene.platform.surface(), session.plain,
                              still);
    }
}

void play_frame_tuned(benchmark::State& state, Session& session) {
    bench::Play_scene scene(session, session.fast, Kind::rocket);
    bench::Tuned_frame tuned;
    for (auto _ : state) {
        tuned.update(scene.game, scene.platform, scene.platform.surface(), session.fast, still);
    }
}

// A memset of the window's pixels, or of the game's picture's (1000 × 600) however large the
// window is (`picture`).
void window_floor(benchmark::State& state, Session& session, bool picture) {
    SDL_Surface* screen = session.screen();
    const std::size_t pixel_count =
        picture ? std::size_t{1000} * 600 : static_cast<std::size_t>(screen->w) * screen->h;
    std::vector<std::uint8_t> pixels(pixel_count * 4);
    for (auto _ : state) {
        std::memset(pixels.data(), 0xff, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// The game's whole picture scaled into a window of w x h (`scale`), or that window's shown part
// written once with memset, the cost of its memory alone (`!scale`).
void scaled_picture(benchmark::State& state, int w, int h, bool scale) {
    const gfx::Surface_ptr picture(
        SDL_CreateRGBSurfaceWithFormat(0, 1000, 600, 32, SDL_PIXELFORMAT_RGB888));
    for (int y = 0; y < 600; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(picture->pixels) +
                                                     y * picture->pitch);
        for (int x = 0; x < 1000; ++x) {
            row[x] = static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u);
        }
    }
    const gfx::Scaled_view view(1000, 600, w, h);
    const SDL_Rect& shown = view.shown();
    std::vector<std::uint32_t> window(static_cast<std::size_t>(w) * h);
    char* to = reinterpret_cast<char*>(window.data() + shown.y * w + shown.x);
    for (auto _ : state) {
        if (scale) {
            view.scale(*picture, shown, to, static_cast<std::ptrdiff_t>(w) * 4);
        } else {
            for (int y = 0; y < shown.h; ++y) {
                std::memset(to + static_cast<std::ptrdiff_t>(y) * w * 4, 0xff,
                            static_cast<std::size_t>(shown.w) * 4);
            }
        }
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}

// The frame in which the previous wave has ended and `next` builds the largest wave of `kind`.
// Setting up the ended wave is not timed.
void wave_change(benchmark::State& state, Session& session, Kind kind, obstacles::Mode_maker next) {
    bench::Play_scene scene(session, session.fast, kind);
    const obstacles::Random largest = bench::largest_wave_random(kind);
    for (auto _ : state) {
        state.PauseTiming();
        bench::finish_wave_before(scene, session.fast, kind, next, largest);
        state.ResumeTiming();
        scene.game.update(scene.platform.surface(), still);
    }
    if (scene.game.mode->obstacles.empty()) {
        state.SkipWithError("no wave was built");
    }
}

struct Overlap_test {
    const gfx::Mask* obstacle;
    int dx;
    int dy;
};

using Overlap_cases = std::vector<std::pair<std::string, std::vector<Overlap_test>>>;
using Overlap_fn = bool (*)(const gfx::Mask&, const gfx::Mask&, int, int);

void overlap(benchmark::State& state, const gfx::Mask& character,
             const std::vector<Overlap_test>& tests, Overlap_fn fn) {
    for (auto _ : state) {
        bool hit = false;
        for (const Overlap_test& test : tests) {
            hit |= fn(*test.obstacle, character, test.dx, test.dy);
        }
        benchmark::DoNotOptimize(hit);
    }
}

// The four overlap cases, all against the character's mask, on a wall piece unless they come
// from a frame: wholly apart; bounding boxes meeting over the widest area where no solid pixels
// do; the first touch of the character walking into the piece; and the 40 tests of the mid-wave
// frame of a full wall wave.
Overlap_cases overlap_cases(Session& session) {
    const gfx::Mask& piece = session.fast.wall_top.mask;
    const gfx::Mask& character = session.fast.character_mask;
    const int dy = 100;

    Overlap_test near_miss{nullptr, 0, 0};
    long widest = 0;
    for (int y = -character.height() + 1; y < piece.height(); ++y) {
        for (int x = -character.width() + 1; x < piece.width(); ++x) {
            const long w = std::min(piece.width(), x + character.width()) - std::max(0, x);
            const long h = std::min(piece.height(), y + character.height()) - std::max(0, y);
            if (w * h > widest && !gfx::overlap(piece, character, x, y)) {
                widest = w * h;
                near_miss = {&piece, x, y};
            }
        }
    }
    Overlap_test hit{&piece, -character.width(), dy};
    while (!gfx::overlap(piece, character, hit.dx, hit.dy)) {
        ++hit.dx;
    }

    bench::Play_scene scene(session, session.fast, Kind::wall);
    std::vector<Overlap_test> frame;
    const gfx::Rect& player = scene.game.player.rect;
    for (const obstacles::Obstacle* obstacle : scene.game.mode->obstacles) {
        for (int i = 0; i < obstacle->pair_count(); ++i) {
            const obstacles::Collision_pair pair = obstacle->pair(i);
            frame.push_back({pair.mask, player.x - pair.rect.x, player.y - pair.rect.y});
        }
    }
    if (!near_miss.obstacle || frame.size() != 40) {
        throw std::logic_error("the overlap cases are not what they should be");
    }
    Overlap_cases cases = {
        {"disjoint", {{&piece, piece.width() + 100, dy}}},
        {"near_miss", {near_miss}},
        {"hit", {hit}},
        {"frame40", frame},
    };
    // The reference must agree with the game's test on every case it is timed on.
    for (const auto& [name, tests] : cases) {
        for (const Overlap_test& test : tests) {
            if (gfx::overlap(*test.obstacle, character, test.dx, test.dy) !=
                bench::naive_overlap(*test.obstacle, character, test.dx, test.dy)) {
                throw std::logic_error("the overlap tests disagree on case " + name);
            }
        }
    }
    return cases;
}

// One buffer of the audio thread's mix (512 samples, 11.6 ms at 44100 a second) with every voice
// busy with the longest effect; core_share is the part of a core the mix takes in real time.
void mix_all_voices(benchmark::State& state) {
    constexpr std::size_t buffer = 512;
    std::vector<std::int16_t> longest;
    for (int i = 0; i < play::cue_count; ++i) {
        std::vector<std::int16_t> clip =
            sound::synthesize(play::recipe_of(static_cast<play::Cue>(i)), 44100);
        if (clip.size() > longest.size()) {
            longest = std::move(clip);
        }
    }
    sound::Mixer mixer(play::max_voices);
    std::vector<std::int16_t> out(buffer);
    std::size_t mixed = 0;
    for (auto _ : state) {
        if (mixer.playing() < play::max_voices) {
            state.PauseTiming();
            while (mixer.playing() < play::max_voices) {
                mixer.play(longest);
            }
            state.ResumeTiming();
        }
        mixer.mix(out);
        benchmark::DoNotOptimize(out.data());
        ++mixed;
    }
    state.counters["buffer_seconds"] = static_cast<double>(buffer) / 44100;
}

// What sound adds to the game's start: starting SDL's audio, opening the device and making the
// effects, with the audio driver SDL picks (on a machine without a sound card, ALSA, which fails)
// or the disk driver writing to /dev/null. Closing, at the game's end, is not timed.
void sound_start(benchmark::State& state, const char* driver) {
    for (auto _ : state) {
        if (driver) {
            SDL_setenv("SDL_AUDIODRIVER", driver, 1);
            SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        } else {
            SDL_setenv("SDL_AUDIODRIVER", "", 1);
        }
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<sound::Device> sound =
            sound::Device::open(play::effect_recipes(), play::max_voices, why);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        sound.reset();
        // Without a device the game leaves SDL's audio up; the next start begins from nothing.
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
}

void register_benchmarks(Session& session, const Overlap_cases& cases) {
    benchmark::RegisterBenchmark("BM_MixAllVoices", mix_all_voices);
    benchmark::RegisterBenchmark("BM_SoundStart/default", sound_start, nullptr)
        ->UseManualTime()
        ->Iterations(20);
    benchmark::RegisterBenchmark("BM_SoundStart/disk", sound_start, "disk")
        ->UseManualTime()
        ->Iterations(20);
    for (Kind kind : bench::kinds) {
        benchmark::RegisterBenchmark(
            (std::string("BM_PlayFrame/") + obstacles::name_of(kind)).c_str(), play_frame,
            std::ref(session), kind);
    }
    benchmark::RegisterBenchmark("BM_PlayFrameLiteral", play_frame_literal, std::ref(session));
    benchmark::RegisterBenchmark("BM_PlayFrameTuned", play_frame_tuned, std::ref(session));
    benchmark::RegisterBenchmark("BM_WindowFloor", window_floor, std::ref(session), false);
    benchmark::RegisterBenchmark("BM_PictureFloor", window_floor, std::ref(session), true);
    for (const auto& [w, h] : {std::pair{2000, 1200}, std::pair{3000, 1800}, std::pair{4000, 2400},
                               std::pair{1920, 1080}, std::pair{800, 480}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(("BM_Scale/" + size).c_str(), scaled_picture, w, h, true);
        benchmark::RegisterBenchmark(("BM_ScaleFloor/" + size).c_str(), scaled_picture, w, h,
                                     false);
    }
    for (Kind kind : bench::kinds) {
        benchmark::RegisterBenchmark(
            (std::string("BM_WaveChange/") + obstacles::name_of(kind)).c_str(), wave_change,
            std::ref(session), kind, obstacles::maker_of(kind));
    }
    for (Kind kind : bench::kinds) {
        benchmark::RegisterBenchmark(
            (std::string("BM_WaveChangeLiteral/") + obstacles::name_of(kind)).c_str(), wave_change,
            std::ref(session), kind, bench::own_files_maker(kind));
    }
    const gfx::Mask& character = session.fast.character_mask;
    for (const auto& [name, tests] : cases) {
        benchmark::RegisterBenchmark(("BM_Overlap/" + name).c_str(), overlap, std::cref(character),
                                     std::cref(tests), gfx::overlap);
    }
    for (const auto& [name, tests] : cases) {
        benchmark::RegisterBenchmark(("BM_OverlapNaive/" + name).c_str(), overlap,
                                     std::cref(character), std::cref(tests), bench::naive_overlap);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (chdir(UPDRAFT_GAME_DIR) != 0) {
        std::cerr << "updraft-bench: " << UPDRAFT_GAME_DIR << ": cannot enter the game directory ("
                  << std::strerror(errno) << ")\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    try {
        Session session;
        const Overlap_cases cases = overlap_cases(session);
        register_benchmarks(session, cases);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "updraft-bench: " << error.what() << '\n';
        return 1;
    }
}

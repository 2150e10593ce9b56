// Finds the game's effects in what SDL's disk audio driver wrote: signed 16-bit mono samples,
// 44100 a second, mixed in buffers of 512, each effect starting at a buffer's start. Prints one
// line per effect found, "NAME SECONDS", in order of time.
//
// usage: updraft-find-sounds FILE
#include "play/effects.h"
#include "sound/synth.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr std::size_t buffer = 512;
const char* const names[] = {"start",  "point", "warning",   "launch",  "charge",
                             "firing", "hit",   "game_over", "new_best"};

struct Found {
    std::size_t at;
    int cue;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: updraft-find-sounds FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        std::cerr << "updraft-find-sounds: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::vector<std::int16_t> mix(bytes.size() / 2);
    std::copy_n(bytes.data(), mix.size() * 2, reinterpret_cast<char*>(mix.data()));
    std::vector<Found> found;
    for (int cue = 0; cue < play::cue_count; ++cue) {
        const std::vector<std::int16_t> clip =
            sound::synthesize(play::recipe_of(static_cast<play::Cue>(cue)), rate);
        double energy = 0;
        for (const std::int16_t s : clip) {
            energy += static_cast<double>(s) * s;
        }
        // How much of the clip each buffer's start holds: near 1 where it starts there, whatever
        // else plays over it, as other effects are of other pitches or noise.
        std::vector<double> share;
        for (std::size_t at = 0; at + clip.size() <= mix.size(); at += buffer) {
            double dot = 0;
            for (std::size_t i = 0; i < clip.size(); ++i) {
                dot += static_cast<double>(mix[at + i]) * clip[i];
            }
            share.push_back(dot / energy);
        }
        const std::size_t reach = clip.size() / buffer + 1;
        for (std::size_t k = 0; k < share.size(); ++k) {
            const double miss = std::abs(share[k] - 1);
            if (miss > 0.15) {
                continue;
            }
            bool best = true;
            for (std::size_t j = k > reach ? k - reach : 0; j < std::min(share.size(), k + reach);
                 ++j) {
                best = best && (j == k || std::abs(share[j] - 1) > miss ||
                                (std::abs(share[j] - 1) == miss && j > k));
            }
            if (best) {
                found.push_back({k * buffer, cue});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.at < b.at; });
    for (const Found& f : found) {
        std::printf("%s %.4f\n", names[f.cue], static_cast<double>(f.at) / rate);
    }
    return 0;
}

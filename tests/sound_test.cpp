#include "play/effects.h"
#include "sound/mixer.h"
#include "sound/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using play::Cue;

// 64-bit FNV-1a over the samples' bytes, low byte first whatever the machine's own byte order, so
// one table of hashes serves all machines.
std::uint64_t fnv1a(const std::vector<std::int16_t>& samples) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::int16_t sample : samples) {
        for (const int shift : {0, 8}) {
            // The cast to unsigned keeps the shift free of sign extension: -2 becomes 0xfffe and
            // feeds in 0xfe, then 0xff.
            hash ^= (static_cast<std::uint16_t>(sample) >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

int peak_of(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t sample : samples) {
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

std::vector<std::int16_t> effect(Cue cue, int rate = 44100) {
    return sound::synthesize(play::recipe_of(cue), rate);
}

TEST(Effects, AreTheSameSamplesOnEveryRunAndEveryMachine) {
    struct Case {
        Cue cue;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {Cue::start, 0xe4b6540afc57d7ddull},    {Cue::point, 0xa9cf7d9fec678399ull},
        {Cue::warning, 0x9ff4aec6bc2114b5ull},  {Cue::launch, 0x10baecc442bd6246ull},
        {Cue::charge, 0x194adbcfbabd708cull},   {Cue::firing, 0xcdd8d006eae92636ull},
        {Cue::hit, 0x6968f6299ca9bda5ull},      {Cue::game_over, 0xcf160a8a9eeb4911ull},
        {Cue::new_best, 0x801a40122e939977ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cue));
        EXPECT_EQ(fnv1a(effect(c.cue)), c.hash) << std::hex << fnv1a(effect(c.cue));
    }
}

// Short and quiet enough for a hundred games, and with room for the loudest of them all at once.
TEST(Effects, AreShortAndEvenTheLoudestTogetherStayWithinFullScale) {
    std::vector<int> peaks;
    for (int i = 0; i < play::cue_count; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::int16_t> samples = effect(static_cast<Cue>(i));
        EXPECT_LE(samples.size(), 44100u * 11 / 10);
        const int peak = peak_of(samples);
        EXPECT_GT(peak, 32767 / 20) << "hardly heard";
        EXPECT_LT(peak, 32767 / 5);
        // Neither starts nor ends with a click.
        EXPECT_LT(std::abs(static_cast<int>(samples.front())), 200);
        EXPECT_LT(peak_of({samples.end() - 44, samples.end()}), 330);
        peaks.push_back(peak);
    }
    std::sort(peaks.rbegin(), peaks.rend());
    int loudest = 0;
    for (int i = 0; i < play::max_voices && i < static_cast<int>(peaks.size()); ++i) {
        loudest += peaks[static_cast<std::size_t>(i)];
    }
    EXPECT_LE(loudest, 32767);
}

// Over the effect, from its first sound to its last, in dB of full scale.
double loudness_db(const std::vector<std::int16_t>& samples) {
    std::size_t first = 0;
    std::size_t end = samples.size();
    while (first < end && samples[first] == 0) {
        ++first;
    }
    while (end > first && samples[end - 1] == 0) {
        --end;
    }
    double sum = 0;
    for (std::size_t i = first; i < end; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return 10 * std::log10(sum / static_cast<double>(end - first) / (32767.0 * 32767.0));
}

TEST(Effects, AreAllAboutAsLoud) {
    double quietest = 0;
    double loudest = -200;
    for (int i = 0; i < play::cue_count; ++i) {
        const double db = loudness_db(effect(static_cast<Cue>(i)));
        quietest = std::min(quietest, db);
        loudest = std::max(loudest, db);
    }
    EXPECT_LE(loudest - quietest, 4.0) << quietest << " to " << loudest << " dB";
}

// The power spectrum of `samples` from `from` on, Hann-windowed, `n` (a power of 2) long: the
// power at k * rate / n Hz for k below n / 2.
std::vector<double> spectrum(const std::vector<std::int16_t>& samples, std::size_t from,
                             std::size_t n) {
    const double pi = std::acos(-1.0);
    std::vector<double> cosine(n);
    std::vector<double> sine(n);
    std::vector<double> windowed(n, 0.0);
    for (std::size_t m = 0; m < n; ++m) {
        cosine[m] = std::cos(2 * pi * static_cast<double>(m) / static_cast<double>(n));
        sine[m] = std::sin(2 * pi * static_cast<double>(m) / static_cast<double>(n));
        if (from + m < samples.size()) {
            windowed[m] =
                samples[from + m] * (0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(m) /
                                                          static_cast<double>(n - 1)));
        }
    }
    std::vector<double> power(n / 2, 0.0);
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0;
        double im = 0;
        for (std::size_t j = 0; j < n; ++j) {
            re += windowed[j] * cosine[k * j % n];
            im -= windowed[j] * sine[k * j % n];
        }
        power[k] = re * re + im * im;
    }
    return power;
}

// A square or saw voice jumps; sampled as it is, its harmonics above half the rate fold back as
// tones between its own. Band-limited, little of its power lies away from its harmonics.
TEST(Effects, SquareAndSawVoicesAreBandLimited) {
    constexpr int rate = 44100;
    constexpr std::size_t n = 4096;
    for (const sound::Wave wave : {sound::Wave::square, sound::Wave::saw}) {
        for (const double hz : {880.0, 1760.0, 3520.0}) {
            SCOPED_TRACE(testing::Message()
                         << (wave == sound::Wave::saw ? "saw " : "square ") << hz << " Hz");
            const std::vector<double> power = spectrum(
                sound::synthesize({{wave, 0, 0.5, hz, hz, 0.1, 0.004}}, rate), rate / 20, n);
            double harmonics = 0;
            double between = 0;
            for (std::size_t k = 1; k < n / 2; ++k) {
                const double f = static_cast<double>(k) * rate / n;
                const bool near_harmonic = std::abs(f - std::round(f / hz) * hz) < 4.0 * rate / n;
                (near_harmonic ? harmonics : between) += power[k];
            }
            EXPECT_LT(10 * std::log10(between / harmonics), -25.0);
        }
    }
}

// The power-weighted mean frequency of an effect's first tenth of a second.
double brightness(Cue cue) {
    constexpr std::size_t n = 4096;
    const std::vector<double> power = spectrum(effect(cue), 0, n);
    double sum = 0;
    double weighted = 0;
    for (std::size_t k = 1; k < n / 2; ++k) {
        sum += power[k];
        weighted += power[k] * static_cast<double>(k) * 44100 / n;
    }
    return weighted / sum;
}

// Each warning sounds with the launch of the rocket before it, and the start's jingle with the
// first launch: an octave or more apart, each is heard for itself.
TEST(Effects, ThoseThatSoundTogetherLieOctavesApart) {
    EXPECT_GE(brightness(Cue::warning), 2 * brightness(Cue::launch));
    EXPECT_GE(brightness(Cue::start), 2 * brightness(Cue::launch));
}

TEST(Effects, KeepTheirLengthAtAnotherRate) {
    const std::vector<std::int16_t> at_44 = effect(Cue::game_over, 44100);
    const std::vector<std::int16_t> at_48 = effect(Cue::game_over, 48000);
    // Compared in seconds, since the sample counts differ; the tolerance of 1 ms is about 44
    // samples at the lower rate.
    EXPECT_NEAR(static_cast<double>(at_48.size()) / 48000,
                static_cast<double>(at_44.size()) / 44100, 0.001);
}

std::vector<std::int16_t> mixed(sound::Mixer& mixer, std::size_t n) {
    // Filled with a value other than zero, so that samples the mixer fails to overwrite show up,
    // even where silence is expected.
    std::vector<std::int16_t> out(n, 123);
    mixer.mix(out);
    return out;
}

TEST(Mixer, SumsWhatPlaysSampleBySampleAcrossCalls) {
    const std::vector<std::int16_t> a = {100, 200, 300, 400, 500};
    const std::vector<std::int16_t> b = {-50, -50, -50};
    sound::Mixer mixer(4);
    EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{0, 0, 0}));
    mixer.play(a);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{100, 200}));
    mixer.play(b);
    EXPECT_EQ(mixer.playing(), 2u);
    // Over more than one of the mixer's inner blocks, and past both clips' ends.
    const std::vector<std::int16_t> out = mixed(mixer, 600);
    // Two samples of a are already gone, so 300, 400 and 500 meet the three of -50, and both clips
    // end on the same sample.
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 5),
              (std::vector<std::int16_t>{250, 350, 450, 0, 0}));
    EXPECT_TRUE(std::all_of(out.begin() + 3, out.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(mixer.playing(), 0u);
}

TEST(Mixer, HoldsASumBeyondFullScaleAtFullScale) {
    const std::vector<std::int16_t> loud(10, 30000);
    const std::vector<std::int16_t> low(10, -30000);
    for (const auto* clip : {&loud, &low}) {
        sound::Mixer mixer(3);
        for (int i = 0; i < 3; ++i) {
            mixer.play(*clip);
        }
        const std::vector<std::int16_t> out = mixed(mixer, 10);
        // Three voices add up to 90000 or -90000. A 16-bit sum would wrap, 90000 to 24464, instead
        // of stopping at the limit.
        EXPECT_EQ(out, std::vector<std::int16_t>(10, clip == &loud ? 32767 : -32768));
    }
}

// A sound stopped mid-wave would click: it fades out over a few milliseconds instead, going down
// by small steps from where it was to nothing, and then stays silent.
void expect_fade(const std::vector<std::int16_t>& out, int from, int to) {
    const std::size_t fade = sound::Mixer::fade_samples;
    ASSERT_GT(out.size(), fade);
    EXPECT_GE(out.front(), to + (from - to) * 9 / 10);
    EXPECT_LE(out.front(), from);
    for (std::size_t i = 1; i < fade; ++i) {
        EXPECT_LE(out[i], out[i - 1]) << i;
        EXPECT_LE(out[i - 1] - out[i], (from - to) / 64) << i;
    }
    EXPECT_TRUE(std::all_of(out.begin() + fade, out.end(), [&](int s) { return s == to; }));
}

TEST(Mixer, MutedItFadesWhatPlaysOutAndStartsNothingUntilUnmuted) {
    const std::vector<std::int16_t> clip(1000, 1000);
    sound::Mixer mixer(2);
    mixer.play(clip);
    mixed(mixer, 10);
    mixer.set_muted(true);
    EXPECT_EQ(mixer.playing(), 0u);
    mixer.play(clip);
    expect_fade(mixed(mixer, 400), 1000, 0);
    mixer.set_muted(false);
    EXPECT_EQ(mixed(mixer, 50), std::vector<std::int16_t>(50, 0)) << "the cut clip came back";
    mixer.play(clip);
    EXPECT_EQ(mixed(mixer, 1000), clip);
}

TEST(Mixer, AVoiceTakenOverFadesOutUnderTheNewClip) {
    const std::vector<std::int16_t> old_clip(1000, 1000);
    const std::vector<std::int16_t> new_clip(1000, 2000);
    sound::Mixer mixer(1);
    mixer.play(old_clip);
    mixed(mixer, 10);
    mixer.play(new_clip);
    EXPECT_EQ(mixer.playing(), 1u);
    expect_fade(mixed(mixer, 400), 3000, 2000);
    // A clip that has ended needs no fade.
    mixed(mixer, 1000);
    mixer.play(old_clip);
    EXPECT_EQ(mixed(mixer, 10), std::vector<std::int16_t>(10, 1000));
}

TEST(Mixer, WithEveryVoiceBusyTheOldestGivesWay) {
    // Clip i is i everywhere, so the sum names which play.
    std::vector<std::vector<std::int16_t>> clips;
    for (std::int16_t i = 1; i <= 5; ++i) {
        clips.emplace_back(1000, i);
    }
    sound::Mixer mixer(3);
    for (const auto& clip : clips) {
        mixer.play(clip);
        mixed(mixer, 1);
    }
    EXPECT_EQ(mixer.playing(), 3u);
    mixed(mixer, sound::Mixer::fade_samples);
    EXPECT_EQ(mixed(mixer, 1).front(), 3 + 4 + 5);
    // A voice whose clip has ended is free again before any busy one is taken.
    const std::vector<std::int16_t> blip = {1000};
    sound::Mixer freed(2);
    freed.play(blip);
    freed.play(clips[0]);
    mixed(freed, 1);
    freed.play(clips[1]);
    EXPECT_EQ(mixed(freed, 1).front(), 1 + 2);
}

} // namespace

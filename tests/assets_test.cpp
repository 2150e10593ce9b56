/*
 * Runs the game in a scratch copy of its directory and judges it by exit status and error output.
 * A test spoils one thing in the copy or in the start options, so the message shows how far
 * startup got.
 */
#include "harness.h"
#include "obstacles/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A valid 24-bit BMP of the given size, all one colour.
void write_bmp(const fs::path& path, int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes: 40 pixels take 120, 41 take 124.
    const int row = (w * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte image header.
    const std::uint32_t size = 54 + row * h;
    std::ofstream out(path, std::ios::binary);
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    out.write("BM", 2);
    u32(size);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(w));
    u32(static_cast<std::uint32_t>(h));
    u16(1);
    u16(24);
    // Six zero fields complete the 40-byte header; the zero compression field means plain pixels.
    for (int i = 0; i < 6; ++i) {
        u32(0);
    }
    const std::string pixels(static_cast<std::size_t>(row) * h, '\x40');
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

TEST(Assets, BeamOfExactlyFiveHundredPixelsIsAccepted) {
    harness::Scratch_dir dir;
    harness::copy_game_dir(dir.path());
    write_bmp(fs::path(dir.path()) / "assets/beam1.bmp", 40, 500);
    fs::remove(fs::path(dir.path()) / "font.ttf"); // stop right after the images
    const harness::Run_result result = harness::run_game(dir.path());
    EXPECT_EQ(result.exit_status, 1);
    // The run fails either way; naming the font shows the beam got through.
    EXPECT_NE(result.err.find("font.ttf"), std::string::npos) << result.err;
}

TEST(Assets, WhenSdlCannotStartTheGameSaysSoInOneLineWithSdlsOwnMessage) {
    harness::Scratch_dir dir;
    harness::copy_game_dir(dir.path());
    const harness::Run_result result = harness::run_game(dir.path(), 20, "no-such-driver");
    EXPECT_EQ(result.exit_status, 1) << "signal " << result.signal;
    // Compared whole, so any extra output fails too.
    EXPECT_EQ(result.err, "updraft: cannot start SDL: no-such-driver not available\n");
}

} // namespace

/*
 * Tests the game's pictures and the code that writes picture files. The BMP assets are loaded
 * through SDL into plain arrays of 0xRRGGBB values, then measured for size, brightness, solid
 * edges and pure black in the wrong place. The PNG and ICO writers are given small canvases and
 * write into a scratch directory; the PNG comes back through libpng and the ICO is taken apart
 * byte by byte with le(), so the expected values come from the canvas and not from the writer. A
 * picture that fails to load records a test failure and comes back empty.
 */
#include "art/canvas.h"
#include "art/image_io.h"
#include "harness.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A loaded asset as 0xRRGGBB values; the game keys on pure black, value 0.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> px;

    // Unchecked: x and y must lie inside the picture. Rows follow each other without padding, so
    // at a width of 100 the pixel (3, 2) is element 203.
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    bool clear(int x, int y) const { return at(x, y) == 0; }
};

Image load(const std::string& name) {
    const std::string path = std::string(UPDRAFT_GAME_DIR "/assets/") + name + ".bmp";
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(SDL_LoadBMP(path.c_str()),
                                                                 SDL_FreeSurface);
    if (!raw) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return {};
    }
    // Whatever depth the BMP was stored in, this gives 4 bytes a pixel, which the copy below
    // counts on.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgb(
        SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGB888, 0), SDL_FreeSurface);
    if (!rgb) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return {};
    }
    Image im{rgb->w, rgb->h, {}};
    im.px.resize(static_cast<std::size_t>(im.w) * static_cast<std::size_t>(im.h));
    for (int y = 0; y < im.h; ++y) {
        // The pitch is a row's length in bytes and may include padding, so rows are found by it
        // and not by 4 * w.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < im.w; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, row + 4 * x, 4);
            // The top byte carries no colour in this format; masking it off makes black exactly 0.
            im.px[static_cast<std::size_t>(y * im.w + x)] = v & 0xFFFFFF;
        }
    }
    return im;
}

// The weights add up to 1, so the result runs from 0 for black to 255 for white; an empty picture
// gives 0 instead of a division by zero.
double mean_luma(const Image& im) {
    double sum = 0;
    for (std::uint32_t v : im.px)
        sum += 0.299 * (v >> 16) + 0.587 * ((v >> 8) & 0xFF) + 0.114 * (v & 0xFF);
    return im.px.empty() ? 0 : sum / static_cast<double>(im.px.size());
}

// Pure black that cannot be reached from the border through pure black is a hole punched into
// the sprite, almost always an outline or shadow painted 0,0,0 by mistake.
int enclosed_clear_pixels(const Image& im) {
    std::vector<char> seen(im.px.size(), 0);
    std::vector<std::pair<int, int>> todo;
    // Ignores places outside the picture and pixels that are not black, so callers can pass any
    // neighbour. A pixel is marked when it is queued, not when it is taken out, so it is queued at
    // most once.
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= im.w || y >= im.h || !im.clear(x, y))
            return;
        auto& s = seen[static_cast<std::size_t>(y * im.w + x)];
        if (!s) {
            s = 1;
            todo.emplace_back(x, y);
        }
    };
    // The fill starts from every black pixel on the border; corners are visited twice, which the
    // marks make harmless.
    for (int x = 0; x < im.w; ++x) {
        visit(x, 0);
        visit(x, im.h - 1);
    }
    for (int y = 0; y < im.h; ++y) {
        visit(0, y);
        visit(im.w - 1, y);
    }
    // Spreads to the four direct neighbours only: black that touches the outside just at a corner
    // still counts as enclosed. In a 3 x 3 picture with one black pixel in the middle nothing is
    // queued, and the result is 1.
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    int enclosed = 0;
    for (std::size_t i = 0; i < im.px.size(); ++i)
        enclosed += im.px[i] == 0 && !seen[i];
    return enclosed;
}

// These are the names of the files in assets, so the spelling has to match the files.
const char* const poses[] = {"beggining", "flying", "dead", "walk1", "walk2"};

TEST(ArtTest, TilesAreExactAndLightEnoughForBlackScore) {
    for (const char* name : {"edge_pavement", "main_pavement"}) {
        SCOPED_TRACE(name);
        const Image im = load(name);
        EXPECT_EQ(im.w, 100);
        EXPECT_EQ(im.h, 50);
        EXPECT_GT(mean_luma(im), 120.0);
    }
}

// The edge tiles lie side by side: a slab that runs across the tile's right edge goes on at its
// left, its highlight with it, so that every slab of both courses shows the same highlight.
TEST(ArtTest, EdgeSlabsKeepTheirHighlightAcrossTheTileSeam) {
    const Image im = load("edge_pavement");
    // The pixel at (1, 1) serves as the sample of the highlight colour; the loop then counts it in
    // the second row of each course, rows 1 and 26.
    const std::uint32_t highlight = im.px[static_cast<std::size_t>(1 * im.w + 1)];
    for (const int course_top : {0, 25}) {
        SCOPED_TRACE(course_top);
        int lit = 0;
        for (int x = 0; x < im.w; ++x)
            lit += im.px[static_cast<std::size_t>((course_top + 1) * im.w + x)] == highlight;
        // Counting over the whole row adds up the two parts of a slab cut by the tile's edge: 94
        // of the 100 pixels must be lit, wherever the cut falls.
        EXPECT_EQ(lit, 2 * 47);
    }
}

TEST(ArtTest, PosesShareOneSizeAndAllDiffer) {
    std::vector<Image> images;
    for (const char* name : poses)
        images.push_back(load(name));
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(poses[i]);
        EXPECT_EQ(images[i].w, images[0].w);
        EXPECT_EQ(images[i].h, images[0].h);
        // Looking only at earlier poses compares each pair once, 10 comparisons for five poses.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(images[i].px, images[j].px) << "same pixels as " << poses[j];
    }
}

TEST(ArtTest, KeyedSpritesHaveTransparencyOnlyOutsideTheirBody) {
    for (const char* name : {"beggining", "flying", "dead", "walk1", "walk2", "rocket",
                             "rocket_warning", "bottom", "top", "laser_off", "laser_on"}) {
        SCOPED_TRACE(name);
        const Image im = load(name);
        int clear = 0;
        for (std::uint32_t v : im.px)
            clear += v == 0;
        // Some black shows that there is a background to key out, and less than all of it that
        // there is a body; the last check ties that black to the border.
        EXPECT_GT(clear, 0);
        EXPECT_LT(clear, static_cast<int>(im.px.size()));
        EXPECT_EQ(enclosed_clear_pixels(im), 0);
    }
}

// Limits in pixels, both ends included. A laser drawn from x = 45 with a width of 855 to 955 ends
// between 900 and 1000.
struct Bounds {
    const char* name;
    int min_w, max_w, min_h, max_h;
};

// Walls must reach the window edge at any gap offset; lasers run from x = 45 across the play
// area inside one 45-pixel row; beams are capped in height by the game and must stay narrower
// than the distance between them.
const Bounds bounds[] = {
    {"bottom", 1, 1000, 300, 600}, {"top", 1, 1000, 300, 600}, {"laser_off", 855, 955, 1, 45},
    {"laser_on", 855, 955, 1, 45}, {"beam1", 1, 250, 1, 500},  {"beam2", 1, 250, 1, 500},
    {"beam3", 1, 250, 1, 500},
};

TEST(ArtTest, ObstacleSizesFitThePlayfield) {
    for (const Bounds& b : bounds) {
        SCOPED_TRACE(b.name);
        const Image im = load(b.name);
        EXPECT_GE(im.w, b.min_w);
        EXPECT_LE(im.w, b.max_w);
        EXPECT_GE(im.h, b.min_h);
        EXPECT_LE(im.h, b.max_h);
    }
}

TEST(ArtTest, WallPiecesMatchAndAreSolidAtBothEnds) {
    const Image hanging = load("bottom");
    const Image standing = load("top");
    EXPECT_EQ(hanging.w, standing.w);
    // A clear end row would widen the gap, or open a slit at the window edge.
    for (const Image* im : {&hanging, &standing}) {
        for (int y : {0, im->h - 1}) {
            int solid = 0;
            for (int x = 0; x < im->w; ++x)
                solid += !im->clear(x, y);
            // More than half the row must be solid, which leaves room for shaped corners: a width
            // of 101 needs at least 51 pixels.
            EXPECT_GT(solid, im->w / 2) << "row " << y;
        }
    }
}

TEST(ArtTest, BeamsAreThreeDifferentSizes) {
    const Image a = load("beam1");
    const Image b = load("beam2");
    const Image c = load("beam3");
    // A difference in either width or height is enough. All three pairs are checked, since a
    // differing from b and b from c would still let a equal c.
    const auto same = [](const Image& p, const Image& q) { return p.w == q.w && p.h == q.h; };
    EXPECT_FALSE(same(a, b));
    EXPECT_FALSE(same(b, c));
    EXPECT_FALSE(same(a, c));
}

// The contact sheet (and any other PNG the art tool writes) read back through libpng.
struct Png {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgb;
};

Png read_png(const std::string& path) {
    png_image png{};
    // libpng checks this field before it reads anything, so it has to be set first.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << path << ": " << png.message;
        return {};
    }
    // Set between the two reading calls, this has libpng convert the picture to 3 bytes a pixel.
    // PNG_IMAGE_SIZE depends on it too, so the buffer is sized only afterwards.
    png.format = PNG_FORMAT_RGB;
    Png out{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    out.rgb.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for rows packed without padding, the layout that the tests compare
    // with.
    if (!png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << png.message;
        png_image_free(&png);
        return {};
    }
    return out;
}

TEST(ArtPng, ReadsBackPixelForPixel) {
    // An odd width, so a row of 3-byte pixels is no multiple of 4, and no two pixels alike.
    art::Canvas image(7, 5);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red tells the column and green the row. The extremes are 181 for red, 202 for green
            // and 185 for blue, so nothing wraps around in a byte.
            const art::Rgb c{static_cast<std::uint8_t>(30 * x + 1),
                             static_cast<std::uint8_t>(50 * y + 2),
                             static_cast<std::uint8_t>(255 - 7 * (x + y))};
            image.set(x, y, c);
            expected.insert(expected.end(), {c.r, c.g, c.b});
        }
    }
    harness::Scratch_dir dir;
    const std::string path = dir.path() + "/small.png";
    art::write_png(image, path);
    const Png back = read_png(path);
    EXPECT_EQ(back.w, 7);
    EXPECT_EQ(back.h, 5);
    EXPECT_EQ(back.rgb, expected);
}

TEST(ArtPng, IsCompressed) {
    art::Canvas image(400, 300, art::Rgb{90, 160, 220});
    image.fill_rect(100, 50, 200, 100, art::Rgb{240, 200, 40});
    harness::Scratch_dir dir;
    const std::string path = dir.path() + "/flat.png";
    art::write_png(image, path);
    const std::uintmax_t raw = 400u * 300u * 3u;
    // The pixels take 360000 bytes, so the file must stay under 7200. The size read back below
    // shows that it is small without having lost any pixels.
    EXPECT_LT(std::filesystem::file_size(path), raw / 50);
    EXPECT_EQ(read_png(path).rgb.size(), raw);
}

TEST(ArtPng, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    harness::Scratch_dir dir;
    // The directory in the middle does not exist, so opening the file fails whatever rights the
    // user running the test has.
    const std::string path = dir.path() + "/no-such-dir/sheet.png";
    try {
        art::write_png(art::Canvas(4, 4), path);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

// Reads `n` bytes, at most 4, as a little-endian number, starting from the highest: 00 01 gives
// 256. at() throws on a file that is too short instead of reading past its end.
std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return v;
}

// Windows reads each image of an icon through its directory entry: the pixels must be where the
// entry says, bottom-up, with the mask clear, at every size up to the 256 that is written as 0.
TEST(ArtIco, EachSizeReadsBackPixelForPixelThroughItsEntry) {
    // 33 is just past a multiple of 32, so its mask rows need a second 4-byte word; 256 is the
    // largest side an entry can state.
    const int sides[] = {1, 7, 33, 256};
    std::vector<art::Canvas> images;
    for (const int side : sides) {
        art::Canvas image(side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                image.set(x, y,
                          art::Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(side)});
            }
        }
        images.push_back(image);
    }
    harness::Scratch_dir dir;
    const std::string path = dir.path() + "/icon.ico";
    art::write_ico(images, path);
    const std::string text = harness::content_of(path);
    // Copied into unsigned bytes, so that values above 127 do not turn negative where char is
    // signed.
    const std::vector<std::uint8_t> ico(text.begin(), text.end());
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le(ico, 0, 2), 0u);
    EXPECT_EQ(le(ico, 2, 2), 1u);
    ASSERT_EQ(le(ico, 4, 2), std::size(sides));
    for (std::size_t i = 0; i < std::size(sides); ++i) {
        const int side = sides[i];
        SCOPED_TRACE(side);
        // The entries, 16 bytes each, follow the 6-byte header: the second one starts at byte 22.
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico.at(entry), side % 256);
        EXPECT_EQ(ico.at(entry + 1), side % 256);
        EXPECT_EQ(le(ico, entry + 6, 2), 32u);
        const std::size_t size = le(ico, entry + 8, 4);
        const std::size_t at = le(ico, entry + 12, 4);
        // Both numbers come from the file, and the mask loop below indexes without a check, so a
        // range past the end has to stop the test here.
        ASSERT_LE(at + size, ico.size());
        EXPECT_EQ(le(ico, at, 4), 40u);
        EXPECT_EQ(le(ico, at + 4, 4), static_cast<std::uint32_t>(side));
        // The height in an icon's bitmap header covers the colour rows and the mask rows together,
        // hence twice the side.
        EXPECT_EQ(le(ico, at + 8, 4), static_cast<std::uint32_t>(2 * side));
        // One bit a pixel, rounded up to whole 4-byte words: sides 1 and 7 take 4 bytes a row, 33
        // takes 8 and 256 takes 32. For side 33 the image is then 40 + 4356 + 264 = 4660 bytes.
        const std::size_t mask_row = (static_cast<std::size_t>(side) + 31) / 32 * 4;
        const std::size_t side_u = static_cast<std::size_t>(side);
        ASSERT_EQ(size, 40 + side_u * side_u * 4 + mask_row * side_u);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The bottom row is stored first, so row y is found at side - 1 - y: for side 7
                // the top row starts 168 bytes into the pixels.
                const std::size_t pixel =
                    at + 40 + (static_cast<std::size_t>(side - 1 - y) * side_u + x) * 4;
                const art::Rgb want = images[i].at(x, y);
                // The bytes lie as blue, green, red, alpha, which le() reads as 0xAARRGGBB; alpha
                // must be fully opaque. ASSERT stops at the first wrong pixel instead of printing
                // up to 65536 failures.
                ASSERT_EQ(le(ico, pixel, 4),
                          0xff000000u | want.r << 16 | want.g << 8 | static_cast<unsigned>(want.b))
                    << x << ", " << y;
            }
        }
        for (std::size_t m = at + 40 + side_u * side_u * 4; m < at + size; ++m)
            ASSERT_EQ(ico[m], 0) << "mask byte " << m - at;
    }
}

TEST(ArtIco, AnImageThatIsNotASquareIsAnErrorNamingTheFile) {
    harness::Scratch_dir dir;
    const std::string path = dir.path() + "/icon.ico";
    // The second picture is square but one pixel over the 256 limit, so the size check is tested
    // as well as the shape.
    for (const art::Canvas& image : {art::Canvas(4, 5), art::Canvas(257, 257)}) {
        try {
            art::write_ico({image}, path);
            ADD_FAILURE() << "no error for " << image.width() << " x " << image.height();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

} // namespace

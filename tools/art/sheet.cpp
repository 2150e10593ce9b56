/*
 * Composes one page, 1000 x 1400, from the finished assets: a labelled catalogue in the upper 800
 * rows and a mock game screen in the lower 600. The background tiles go down first and everything
 * else is drawn over them at fixed positions. Assets are looked up by name, and text is painted
 * from a small built-in bitmap font. A missing asset or a character outside the font throws
 * std::invalid_argument, so a wrong name stops the page instead of leaving a hole in it.
 */
#include "sheet.h"

#include "palette.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

namespace art {
namespace {

struct Glyph {
    char c;
    // Top row first, five characters to a row; '#' is painted and a space leaves the background
    // alone.
    std::array<const char*, 7> rows;
};

// 5 x 7 capitals, only the characters the labels need.
constexpr Glyph font[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
};

// Lower case is folded to capitals before the search. The font has no Q, for one, so a label that
// needs a new character needs a new glyph first.
const Glyph& glyph(char c) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : font)
        if (g.c == up)
            return g;
    throw std::invalid_argument(std::string("no glyph for '") + c + "'");
}

// Each character advances 6 columns, five for the glyph and one blank, and each font dot becomes a
// square of `scale` pixels. At scale 8 the digits of "128" start 48 pixels apart.
void text(Canvas& c, int x, int y, const std::string& s, Rgb colour, int scale = 1) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Glyph& g = glyph(s[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g.rows[static_cast<std::size_t>(row)][col] == '#')
                    c.fill_rect(x + (static_cast<int>(i) * 6 + col) * scale, y + row * scale, scale,
                                scale, colour);
    }
}

// Ink on a white plate, readable over any tile.
void label(Canvas& c, int x, int y, const std::string& s) {
    // Leaves a margin of 2 pixels on every side: five characters cover 5 * 6 - 1 = 29 columns, and
    // the plate is 33 wide and 11 high for 7 rows of text.
    c.fill_rect(x - 2, y - 2, static_cast<int>(s.size()) * 6 + 3, 11, pal::white);
    text(c, x, y, s, pal::ink);
}

// The result refers into `assets`, so it is valid only as long as that vector lives unchanged.
const Asset& find(const std::vector<Asset>& assets, const std::string& name) {
    for (const Asset& a : assets)
        if (a.name == name)
            return a;
    throw std::invalid_argument("no asset " + name);
}

// Tiles laid as the game lays them: an edge row on top and bottom, main tiles between.
void tiles(Canvas& c, const std::vector<Asset>& assets, int y0, int height) {
    // The loops step by the main tile's size for both kinds, which works because the two share one
    // size.
    const Canvas& edge = find(assets, "edge_pavement").image;
    const Canvas& main = find(assets, "main_pavement").image;
    for (int y = y0; y < y0 + height; y += main.height()) {
        // The second test picks the last row: with 50-pixel tiles from 0 to 800, y = 750 reaches
        // 800 and gets the edge tile, while y = 700 does not.
        const bool band = y == y0 || y + edge.height() >= y0 + height;
        for (int x = 0; x < c.width(); x += main.width())
            c.blit(band ? edge : main, x, y, 1, false);
    }
}

} // namespace

Canvas contact_sheet(const std::vector<Asset>& assets) {
    constexpr int catalogue_h = 800;
    constexpr int scene_h = 600;
    Canvas c(1000, catalogue_h + scene_h);
    tiles(c, assets, 0, catalogue_h);
    tiles(c, assets, catalogue_h, scene_h);
    // Takes the keyed flag from the asset, so sprites show the tiles behind them and beams cover
    // their whole rectangle.
    const auto put = [&](const std::string& name, int x, int y, int scale = 1) {
        const Asset& a = find(assets, name);
        c.blit(a.image, x, y, scale, a.keyed);
    };
    // Labels read sizes from the images themselves, so they follow any change to the drawings.
    const auto size_of = [&](const std::string& name) {
        const Canvas& im = find(assets, name).image;
        return std::to_string(im.width()) + "x" + std::to_string(im.height());
    };

    text(c, 20, 18, "UPDRAFT ART", pal::ink, 2);

    const char* poses[] = {"beggining", "flying", "dead", "walk1", "walk2"};
    // The doubled poses are 88 wide on a pitch of 112, and the last ends at x = 566, clear of the
    // life-size row that starts at 610.
    for (int i = 0; i < 5; ++i) {
        put(poses[i], 30 + i * 112, 66, 2);
        label(c, 30 + i * 112, 202, poses[i]);
        put(poses[i], 610 + i * 54, 70);
    }
    // All poses are drawn on a canvas of one size, so walk1 speaks for the five.
    label(c, 610, 140, "poses 1x " + size_of("walk1"));

    put("rocket", 610, 164, 2);
    put("rocket", 760, 176);
    label(c, 610, 222, "rocket " + size_of("rocket"));
    put("rocket_warning", 840, 150, 2);
    put("rocket_warning", 960, 150);
    label(c, 840, 236, "rocket_warning");

    // 910 pixels wide, so starting at 45 centres the laser on the 1000-pixel page.
    put("laser_off", 45, 270);
    label(c, 45, 258, "laser_off " + size_of("laser_off"));
    put("laser_on", 45, 330);
    label(c, 45, 318, "laser_on " + size_of("laser_on"));

    put("beam1", 40, 400);
    label(c, 40, 628, "beam1 " + size_of("beam1"));
    put("beam2", 120, 400);
    label(c, 120, 466, "beam2 " + size_of("beam2"));
    put("beam3", 120, 490);
    label(c, 120, 616, "beam3 " + size_of("beam3"));

    put("bottom", 420, 400);
    label(c, 420, 726, "bottom");
    put("top", 540, 400);
    label(c, 540, 726, "top " + size_of("top"));

    for (const char* tile : {"edge_pavement", "main_pavement"}) {
        const int y = std::string(tile) == "edge_pavement" ? 420 : 520;
        // One pixel larger than the tile on each side; without the frame the sample would melt
        // into the same tiles behind it.
        c.frame(699, y - 1, 102, 52, pal::ink);
        put(tile, 700, y);
        label(c, 700, y + 56, tile);
    }

    // The mock screen: the score as the game prints it, pure black, over the top band.
    const int s = catalogue_h;
    // Two rows that straddle the boundary, 799 and 800, part the catalogue from the scene.
    c.fill_rect(0, s - 1, c.width(), 2, pal::ink);
    text(c, 440, s + 8, "128", Rgb{0, 0, 0}, 8);
    // The lasers are 40 high on a pitch of 45, counted from below the 50-pixel top band: 50 + 45 *
    // 6 = 320 and 50 + 45 * 7 = 365 into the scene.
    put("laser_on", 45, s + 50 + 45 * 6);
    put("laser_off", 45, s + 50 + 45 * 7);
    put("flying", 250, s + 250);
    put("rocket_warning", 960, s + 120);
    put("rocket", 700, s + 260);
    put("beam1", 820, s + 90);
    // Subtracting the height sets the bottom of the image at s + 550 = 1350, where the lower edge
    // row begins.
    put("walk1", 120, s + 550 - find(assets, "walk1").image.height());
    return c;
}

} // namespace art

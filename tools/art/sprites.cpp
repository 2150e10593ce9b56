/*
 * Draws the game's images in code from simple shapes and hands them back as a list of named
 * canvases. draw_assets is the entry point: it calls one drawing function per asset, passing limb
 * positions to hero, a flag to wall and a size to beam. Each drawing function makes its own
 * canvas, layers parts from back to front and returns it, so the assets share no mutable state.
 * The order of calls within a function matters, because later parts cover the ends and joints of
 * earlier ones. Coordinates are pixels, with y growing downwards.
 */
#include "sprites.h"

#include "palette.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {
namespace {

constexpr int tile_w = 100;
constexpr int tile_h = 50;

Canvas edge_tile() {
    Canvas c(tile_w, tile_h, pal::stone);
    // What runs across the tile's right edge goes on at its left, as the tiles lie side by side.
    const auto wrapped = [&](int x, int y, int w, int h, Rgb colour) {
        // x must not be negative, since % would keep the sign, and w must not exceed tile_w. The
        // bar runs up to the right edge and the rest starts again at column 0: x = 76 with w = 47
        // gives 24 pixels at 76 and 23 at 0.
        x %= tile_w;
        c.fill_rect(x, y, std::min(w, tile_w - x), h, colour);
        if (x + w > tile_w)
            c.fill_rect(0, y, x + w - tile_w, h, colour);
    };
    // Offset slabs, two courses per tile, so a row of tiles shows no seam at the tile joins.
    for (int course = 0; course < 2; ++course) {
        const int y0 = course * 25;
        // Half a slab of shift puts the second course's joints at 25 and 75, against 0 and 50 in
        // the first. The loop below starts and ends later by the same shift, so both courses get
        // two slabs.
        const int shift = course * 25;
        c.fill_rect(0, y0, tile_w, 1, pal::stone_dark);
        c.fill_rect(0, y0 + 23, tile_w, 2, pal::stone_dark);
        for (int x = shift; x < tile_w + shift; x += 50) {
            wrapped(x, y0, 1, 25, pal::stone_dark);
            wrapped(x + 48, y0, 2, 25, pal::stone_dark);
            // The highlight covers x + 1 to x + 47, exactly the gap between the two joints, so it
            // overwrites neither.
            wrapped(x + 1, y0 + 1, 47, 1, pal::white);
        }
    }
    return c;
}

Canvas main_tile() {
    Canvas c(tile_w, tile_h, pal::sky);
    // Two square slabs. Nothing drawn for a slab leaves its own 50 pixels, so no wrapping is
    // needed as in edge_tile.
    for (int px = 0; px < tile_w; px += 50) {
        c.fill_rect(px, 0, 50, 1, pal::sky_dark);
        c.fill_rect(px, 0, 1, 50, pal::sky_dark);
        c.fill_rect(px + 1, 49, 49, 1, pal::sky_dark);
        // Studs are 2 pixels wide, so offsets 4 and 44 leave 4 clear pixels on either side of a
        // 50-pixel slab.
        for (int sx : {px + 4, px + 44})
            for (int sy : {4, 44})
                c.fill_rect(sx, sy, 2, 2, pal::sky_dark);
    }
    return c;
}

// Where the limbs go; everything else about the character is shared by all poses.
struct Pose {
    // Points are pixels on the hero canvas. draw_assets fills them by position, so reordering
    // these members would silently swap limbs.
    Pt back_hip, back_knee, back_foot;
    Pt front_hip, front_knee, front_foot;
    Pt back_shoulder, back_elbow, back_hand;
    Pt front_shoulder, front_elbow, front_hand;
    bool flame = false;
    bool dead = false; // X eyes, open mouth, helmet knocked back
};

constexpr int hero_w = 44;
constexpr int hero_h = 64;

// Both segments share the knee point and are joined before painting, so the leg is painted as one
// shape. arm does the same at the elbow.
Shape leg(Pt hip, Pt knee, Pt foot) {
    return unite(capsule(hip, knee, 3.6), capsule(knee, foot, 3.6));
}

Shape arm(Pt shoulder, Pt elbow, Pt hand) {
    return unite(capsule(shoulder, elbow, 3.2), capsule(elbow, hand, 3.0));
}

// The toe reaches 7 pixels ahead and the heel 4 behind, so the boot points right. A foot at y = 57
// puts the sole's edge at 62, making 61 its last pixel row.
Shape boot(Pt foot) {
    return round_rect(foot.x - 4, foot.y - 1, foot.x + 7, foot.y + 5, 2);
}

// Drawing order is depth: flame, pack, back limbs, torso, front leg, head, front arm. The torso
// hides the back hip and shoulder, and the front arm comes last so that a raised hand passes over
// what lies behind it.
Canvas hero(const Pose& p) {
    Canvas c(hero_w, hero_h);
    const Paint suit{pal::blue, pal::blue_dark};
    const Paint suit_back{pal::blue_dark, pal::blue_dark};
    const Paint boots{pal::red, pal::red_dark};
    const Paint hand{pal::skin, pal::skin_dark, {1, 1}};

    if (p.flame) {
        // The flame starts at y = 48 and the nozzle drawn next reaches 49, which hides the flame's
        // flat top.
        c.part(polygon({{6, 48}, {16, 48}, {14, 55}, {11, 63}, {8, 55}}),
               {pal::orange, pal::red, {1.5, 1.5}});
        c.fill(polygon({{8.5, 48}, {13.5, 48}, {11, 58}}), pal::yellow);
    }

    c.part(polygon({{7, 43}, {15, 43}, {16.5, 49}, {5.5, 49}}), {pal::steel_dark, pal::steel_dark});
    c.part(round_rect(4, 22, 17, 45, 3.5), {pal::steel, pal::steel_dark, {2, 2}});
    c.part(rect(4, 28, 17, 32), {pal::red, pal::red_dark});
    // The harness fills the nook between pack and body, which would otherwise show through.
    c.part(rect(13, 24, 19, 47), {pal::steel_dark, pal::steel_dark});

    c.part(leg(p.back_hip, p.back_knee, p.back_foot), suit_back);
    c.part(boot(p.back_foot), {pal::red_dark, pal::red_dark});
    c.part(arm(p.back_shoulder, p.back_elbow, p.back_hand), suit_back);
    c.part(circle(p.back_hand.x, p.back_hand.y, 2.8), {pal::skin_dark, pal::skin_dark});

    c.part(round_rect(16, 42, 32, 52, 3), suit_back);
    c.part(round_rect(15, 22, 33, 47, 5), {pal::blue, pal::blue_dark, {2.5, 2}});
    c.part(rect(15, 40, 33, 44), {pal::steel, pal::steel_dark});
    c.part(circle(27, 31, 2.6), {pal::yellow, pal::orange, {1, 1}});

    c.part(capsule({18, 21.5}, {32, 21.5}, 2.4), {pal::yellow, pal::orange, {0, 1.5}});

    c.part(leg(p.front_hip, p.front_knee, p.front_foot), suit);
    c.part(boot(p.front_foot), boots);

    // Head, with a helmet over the crown and the back of the head so the face reads as facing
    // right; the dead pose tips the helmet back.
    c.part(circle(25, 13, 9.5), {pal::skin, pal::skin_dark, {2, 2}});
    const double tip = p.dead ? 2.0 : 0.0;
    // The dome's top is at 12.5 - 10.5 = 2 when upright and exactly 0 with a tip of 2, so a larger
    // tip would cut it off at the canvas edge.
    const Shape dome = circle(25 - tip, 12.5 - tip, 10.5);
    c.part(unite(intersect(dome, rect(0, 0, 44, 11 - tip)), intersect(dome, rect(0, 0, 20, 19))),
           {pal::red, pal::red_dark, {2, 2}});
    c.part(ellipse(30 - tip, 9.5 - tip, 4, 3), {pal::yellow, pal::orange, {1, 1}});
    if (p.dead) {
        for (int i = 0; i < 4; ++i) {
            // The two diagonals fill a 4 by 4 square from (28, 13) to (31, 16). With an even side
            // they never meet on a pixel.
            c.set(28 + i, 13 + i, pal::ink);
            c.set(31 - i, 13 + i, pal::ink);
        }
        c.fill(ellipse(31, 20, 1.8, 1.4), pal::ink);
    } else {
        c.fill_rect(30, 13, 2, 3, pal::ink);
        c.fill_rect(29, 19, 4, 1, pal::skin_dark);
    }

    c.part(arm(p.front_shoulder, p.front_elbow, p.front_hand), suit);
    c.part(circle(p.front_hand.x, p.front_hand.y, 2.8), hand);
    return c;
}

// The nose points left and the exhaust trails right, all centred on y = 12.5, half the canvas
// height. The fins go on before the hull, which covers their roots.
Canvas rocket() {
    Canvas c(60, 25);
    c.part(polygon({{47, 5.5}, {59.5, 12.5}, {47, 19.5}}), {pal::orange, pal::red, {1.5, 1.5}});
    c.fill(polygon({{48, 9}, {56.5, 12.5}, {48, 16}}), pal::yellow);
    const Paint fin{pal::red, pal::red_dark};
    const Shape upper_fin = polygon({{35, 7}, {43, 1}, {51, 1}, {49, 8}});
    c.part(upper_fin, fin);
    c.part(mirror_y(upper_fin, 25), fin);
    c.part(unite(rect(14, 6, 47, 19), ellipse(14, 12.5, 13, 6.5)),
           {pal::white, pal::steel, {0, 3}});
    // Cutting the hull's own nose ellipse at x = 10 makes the red tip follow the hull's curve
    // exactly; a change to one ellipse must be made to both.
    c.part(intersect(ellipse(14, 12.5, 13, 6.5), rect(0, 0, 10, 25)),
           {pal::red, pal::red_dark, {0, 3}});
    c.part(rect(29, 6, 33, 19), {pal::red, pal::red_dark, {0, 3}});
    c.part(circle(20, 12.5, 3.2), {pal::blue, pal::blue_dark, {1, 1}});
    c.part(rect(45, 8, 50, 17), {pal::steel_dark, pal::steel_dark});
    return c;
}

Canvas rocket_warning() {
    Canvas c(40, 40);
    c.part(polygon({{20, 0.5}, {39.5, 37.5}, {0.5, 37.5}}), {pal::red, pal::red_dark, {1, 1.5}});
    c.fill(polygon({{20, 9}, {32.5, 33}, {7.5, 33}}), pal::yellow);
    c.fill(round_rect(18, 14, 22, 26, 1.5), pal::ink);
    c.fill(rect(18, 28, 22, 31), pal::ink);
    return c;
}

constexpr int wall_w = 80;
constexpr int wall_h = 320;

// Drawn as the piece standing below the gap; the hanging piece is the same drawing flipped, so
// both ends that face the gap get the hazard cap.
Canvas wall(bool hangs) {
    Canvas c(wall_w, wall_h);
    // Geometry below is written for the standing piece and goes through place, which flips it top
    // to bottom when the piece hangs.
    const auto place = [&](Shape s) { return hangs ? mirror_y(std::move(s), wall_h) : s; };
    // The body runs 20 pixels past the canvas, so its far edge falls outside the image and the
    // wall looks as if it continues.
    c.part(place(rect(7, 20, 73, wall_h + 20)), {pal::green, pal::green_dark, {10, 0}});
    // Seams fall at 96, 192 and 288. A seam is 3 pixels tall, so rivets at -6 and +9 sit 6 pixels
    // from its upper and lower edges.
    for (int seam = 96; seam < wall_h; seam += 96) {
        c.part(place(rect(7, seam, 73, seam + 3)), {pal::green_dark, pal::green_dark});
        for (double x : {13.0, 67.0}) {
            c.part(place(circle(x, seam - 6, 2.2)), {pal::steel, pal::steel});
            c.part(place(circle(x, seam + 9, 2.2)), {pal::steel, pal::steel});
        }
    }
    c.part(place(rect(3, 28, 77, 34)), {pal::steel, pal::steel_dark, {0, 2}});
    const Shape cap = place(round_rect(0.5, 0.5, 79.5, 29, 3));
    c.part(cap, {pal::yellow, pal::orange, {0, 3}});
    const Shape stripes = [](double x, double y) {
        return static_cast<int>(std::floor((x + y) / 10)) % 2 == 0;
    };
    // Only the rectangle is flipped, not the stripes, so they lean the same way on both pieces.
    // Bands alternate every 10 units of x + y: a sum of 25 gives 2, which is ink, and 35 gives 3,
    // which stays yellow.
    c.fill(intersect(place(rect(3, 3, 77, 25)), stripes), pal::ink);
    return c;
}

constexpr int laser_w = 910;
constexpr int laser_h = 40;
// Half of laser_h; the two must change together to keep the beam centred.
constexpr double laser_mid = 20;

// Call this after drawing the beam: the housings and nozzles cover its ends, which start at x = 30
// and stop 30 short of the right edge.
void emitters(Canvas& c, bool on) {
    const Shape body = round_rect(1, 5, 31, 35, 4);
    const Shape nozzle = rect(28, 12, 36, 28);
    const Shape lamp = circle(14, laser_mid, 5.5);
    for (bool right : {false, true}) {
        const auto place = [&](Shape s) { return right ? mirror_x(std::move(s), laser_w) : s; };
        c.part(place(nozzle), {pal::steel_dark, pal::steel_dark});
        c.part(place(body), {pal::steel, pal::steel_dark, {3, 3}});
        c.part(place(lamp), on ? Paint{pal::yellow, pal::orange, {1.5, 1.5}}
                               : Paint{pal::red_dark, pal::red_dark});
    }
}

Canvas laser_off() {
    Canvas c(laser_w, laser_h);
    // Dashes begin 6 pixels clear of the left nozzle, which ends at 36. One that would pass
    // laser_w - 42 is not drawn, so the last starts at 842.
    for (int x = 42; x + 12 <= laser_w - 42; x += 20)
        c.fill_rect(x, 19, 12, 2, pal::red_dark);
    emitters(c, false);
    return c;
}

Canvas laser_on() {
    Canvas c(laser_w, laser_h);
    // A slow ripple along the glow so the beam looks alive rather than ruled.
    const auto glow = [](double extra) -> Shape {
        // extra is captured by value because the returned shape outlives this call.
        return [extra](double x, double y) {
            const double ripple = 1.4 * std::sin(x * 0.21) + 0.7 * std::sin(x * 0.047);
            return x > 30 && x < laser_w - 30 && std::abs(y - laser_mid) < extra + ripple;
        };
    };
    // The ripple stays within 2.1 either way, so the red half-height ranges from 4.9 to 9.1.
    // Orange uses the same ripple with 2.5 less, which keeps the red rim even along the beam.
    c.part(glow(7.0), {pal::red, pal::red});
    c.fill(glow(4.5), pal::orange);
    c.fill(rect(30, laser_mid - 2.5, laser_w - 30, laser_mid + 2.5), pal::yellow);
    c.fill(rect(30, laser_mid - 1, laser_w - 30, laser_mid + 1), pal::white);
    emitters(c, true);
    return c;
}

// Beams have no colour key, so each is a full rectangle that reads as one solid block.
Canvas beam(int w, int h) {
    Canvas c(w, h, pal::ink);
    c.part(rect(1, 1, w - 1, h - 1), {pal::purple, pal::purple_dark, {5, 5}});
    const bool tall = h > w;
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    // The core's end points lie this far in from the short ends, so the longer side must exceed 32
    // or they would cross.
    const double inset = 16;
    Shape core;
    if (w == h)
        core = circle(cx, cy, w * 0.22);
    else if (tall)
        core = capsule({cx, inset}, {cx, h - inset}, w * 0.16);
    else
        core = capsule({inset, cy}, {w - inset, cy}, h * 0.16);
    c.part(core, {pal::yellow, pal::orange, {2, 2}});
    // Corner studs scale with the shorter side: 50, 60 and 120 give radii of 3, 3.6 and 7.2. The
    // minimum of 2.5 below applies only to sides under about 42.
    const double r = std::min(w, h) * 0.06;
    if (w == h)
        c.fill(circle(cx, cy, w * 0.07), pal::white);
    else
        c.fill(tall ? rect(cx - 1, inset, cx + 1, h - inset)
                    : rect(inset, cy - 1, w - inset, cy + 1),
               pal::white);
    for (double x : {7.0, w - 7.0})
        for (double y : {7.0, h - 7.0})
            c.part(circle(x, y, std::max(2.5, r)), {pal::steel, pal::steel_dark, {1, 1}});
    return c;
}

} // namespace

std::vector<Asset> draw_assets() {
    // Feet land on the bottom row's boots at y = 61, so every pose shares one floor line.
    const Pose stand{{21, 45}, {21, 51}, {21, 57}, {27, 45}, {27, 51}, {28, 57},
                     {22, 27}, {21, 35}, {21, 41}, {25, 27}, {26, 35}, {27, 42}};
    // Not const, unlike the other limb lists, because the flag is set after the positional list;
    // dead is built the same way.
    Pose fly{{21, 45}, {25, 51}, {22, 57}, {27, 45}, {32, 50}, {29, 56},
             {22, 27}, {28, 27}, {34, 25}, {25, 27}, {31, 24}, {37, 21}};
    fly.flame = true;
    Pose dead{{21, 45}, {16, 51}, {13, 57}, {27, 45}, {32, 51}, {34, 57},
              {22, 27}, {15, 21}, {10, 13}, {26, 27}, {34, 24}, {39, 17}};
    dead.dead = true;
    // Arms swing against the legs: here the front foot is ahead while the front hand is behind.
    // walk2 brings the feet closer together and lifts the front one by 2 pixels.
    const Pose walk1{{21, 45}, {18, 51}, {14, 57}, {27, 45}, {30, 51}, {33, 57},
                     {22, 27}, {28, 33}, {33, 37}, {25, 27}, {22, 35}, {19, 41}};
    const Pose walk2{{21, 45}, {22, 51}, {23, 57}, {27, 45}, {31, 51}, {29, 55},
                     {22, 27}, {17, 34}, {14, 39}, {25, 27}, {29, 34}, {32, 39}};

    // The order of these entries is the load order promised in the header. Images that fill their
    // whole rectangle pass false for keyed; the others pass true so that black around the drawing
    // is transparent.
    std::vector<Asset> out;
    out.push_back({"edge_pavement", edge_tile(), false});
    out.push_back({"main_pavement", main_tile(), false});
    out.push_back({"beggining", hero(stand), true});
    out.push_back({"flying", hero(fly), true});
    out.push_back({"dead", hero(dead), true});
    out.push_back({"walk1", hero(walk1), true});
    out.push_back({"walk2", hero(walk2), true});
    out.push_back({"rocket_warning", rocket_warning(), true});
    out.push_back({"rocket", rocket(), true});
    // The hanging piece, capped at its lower end, is stored as "bottom", and the standing one as
    // "top".
    out.push_back({"bottom", wall(true), true});
    out.push_back({"top", wall(false), true});
    out.push_back({"laser_off", laser_off(), true});
    out.push_back({"laser_on", laser_on(), true});
    out.push_back({"beam1", beam(50, 220), false});
    out.push_back({"beam2", beam(230, 60), false});
    out.push_back({"beam3", beam(120, 120), false});
    return out;
}

} // namespace art

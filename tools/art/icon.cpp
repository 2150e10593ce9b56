#include "icon.h"

#include "palette.h"

namespace art {

Canvas icon(int size) {
    // The PNG has no transparency, so the sky fills the whole square.
    Canvas c(size, size, pal::sky);
    // Drawn on a 64-unit grid scaled to the size asked for.
    const double u = size / 64.0;
    // Below 32 pixels outlines would take up most of each part, so only the edges of the square
    // keep theirs.
    const bool inked = size >= 32;
    auto p = [u](double x, double y) { return Pt{x * u, y * u}; };
    auto box = [u](double x0, double y0, double x1, double y1, double r) {
        return round_rect(x0 * u, y0 * u, x1 * u, y1 * u, r * u);
    };
    const Pt shade{1.5, 1.5};
    c.part(rect(0, 0, size, size), {pal::sky, pal::sky_dark, {3 * u, 3 * u}});

    c.part(polygon({p(14, 42), p(26, 42), p(23, 52), p(20, 62), p(17, 52)}),
           {pal::orange, pal::red, shade, inked});
    c.fill(polygon({p(17, 42), p(23, 42), p(20, 55)}), pal::yellow);

    c.part(box(12, 20, 28, 44, 4), {pal::steel, pal::steel_dark, shade, inked});
    c.part(box(12, 26, 28, 31, 0), {pal::red, pal::red_dark, shade, inked});

    c.part(capsule(p(33, 44), p(30, 55), 4 * u), {pal::blue_dark, pal::blue_dark, shade, inked});
    c.part(capsule(p(39, 44), p(42, 55), 4 * u), {pal::blue, pal::blue_dark, shade, inked});
    c.part(box(26, 54, 35, 60, 2), {pal::red_dark, pal::red_dark, shade, inked});
    c.part(box(38, 54, 48, 60, 2), {pal::red, pal::red_dark, shade, inked});
    c.part(box(27, 24, 47, 48, 6), {pal::blue, pal::blue_dark, shade, inked});

    c.part(circle(40 * u, 16 * u, 10 * u), {pal::skin, pal::skin_dark, shade, inked});
    const Shape dome = circle(40 * u, 15 * u, 11.5 * u);
    c.part(
        unite(intersect(dome, rect(0, 0, size, 13 * u)), intersect(dome, rect(0, 0, 34 * u, size))),
        {pal::red, pal::red_dark, shade, inked});
    c.part(ellipse(45 * u, 11 * u, 4.5 * u, 3 * u), {pal::yellow, pal::orange, {1, 1}, inked});
    c.fill(ellipse(45.5 * u, 17 * u, 1.2 * u + 0.5, 1.8 * u + 0.5), pal::ink);

    c.part(capsule(p(44, 30), p(55, 19), 3.6 * u), {pal::blue, pal::blue_dark, shade, inked});
    c.part(circle(56 * u, 18 * u, 3.4 * u), {pal::skin, pal::skin_dark, {1, 1}, inked});
    return c;
}

} // namespace art

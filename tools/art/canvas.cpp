/*
 * Draws pixel art from shapes, which are functions telling whether a point lies inside. Shapes can
 * be combined or mirrored into new ones without touching a pixel; the canvas then asks a shape
 * about the centre of each pixel and colours those inside. The drawing methods write through set,
 * which drops what falls off the canvas, so callers may draw partly outside it.
 */
#include "canvas.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace art {

Shape rect(double x0, double y0, double x1, double y1) {
    // Right and bottom edges are left out, so rectangles that share an edge share no pixel.
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Shape circle(double cx, double cy, double r) {
    return ellipse(cx, cy, r, r);
}

Shape round_rect(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        // dx and dy measure how far the point lies beyond the inner rectangle, and both are above
        // zero only in a corner. With radius 3 at the origin, (0.5, 0.5) gives 2.5 and 2.5: 12.5
        // exceeds 9, so it is outside.
        const double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
        const double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape capsule(Pt a, Pt b, double radius) {
    return [=](double x, double y) {
        const double vx = b.x - a.x;
        const double vy = b.y - a.y;
        const double len2 = vx * vx + vy * vy;
        // t is the nearest place along the line from a to b, clamped to its ends to round them.
        // Where a equals b, t stays 0 and the shape is a circle.
        double t = len2 > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (a.x + t * vx);
        const double dy = y - (a.y + t * vy);
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape polygon(std::vector<Pt> points) {
    return [pts = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt& p = pts[i];
            const Pt& q = pts[j];
            // Each edge crossed to the right of the point flips the answer. A level edge fails the
            // first test, so the division never has a zero divisor.
            if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
                inside = !inside;
        }
        return inside;
    };
}

Shape unite(Shape a, Shape b) {
    // Captures copies of both shapes, so temporaries may be passed in.
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape intersect(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Shape subtract(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape mirror_x(Shape s, double width) {
    // Pixel centres land on pixel centres: with width 10, 0.5 maps to 9.5, swapping columns 0 and
    // 9.
    return [=](double x, double y) { return s(width - x, y); };
}

Shape mirror_y(Shape s, double height) {
    return [=](double x, double y) { return s(x, height - y); };
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Canvas::set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void Canvas::fill_rect(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c);
}

void Canvas::fill(const Shape& s, Rgb c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (s(x + 0.5, y + 0.5))
                set(x, y, c);
}

void Canvas::part(const Shape& s, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            if (!s(cx, cy))
                continue;
            // Neighbours are asked of the shape, not the canvas, so a shape running off the canvas
            // gets no rim along the canvas edge.
            const bool rim = !s(cx - 1, cy) || !s(cx + 1, cy) || !s(cx, cy - 1) || !s(cx, cy + 1);
            // Ink wins over shading. With a shade of (2, 3), pixels whose point 2 right and 3 down
            // is outside turn dark, a band along the lower right.
            if (paint.inked && rim)
                set(x, y, pal::ink);
            else if (!s(cx + paint.shade.x, cy + paint.shade.y))
                set(x, y, paint.dark);
            else
                set(x, y, paint.light);
        }
    }
}

void Canvas::blit(const Canvas& src, int x, int y, int scale, bool keyed) {
    for (int j = 0; j < src.height() * scale; ++j) {
        for (int i = 0; i < src.width() * scale; ++i) {
            // Integer division repeats source pixels: at scale 3, columns 0 to 2 all read source
            // column 0.
            const Rgb c = src.at(i / scale, j / scale);
            if (!keyed || c != key)
                set(x + i, y + j, c);
        }
    }
}

// The lines lie within the w by h area: x 2 and w 5 put the sides at columns 2 and 6.
void Canvas::frame(int x, int y, int w, int h, Rgb c) {
    fill_rect(x, y, w, 1, c);
    fill_rect(x, y + h - 1, w, 1, c);
    fill_rect(x, y, 1, h, c);
    fill_rect(x + w - 1, y, 1, h, c);
}

} // namespace art

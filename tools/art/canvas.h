#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace art {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The game keys sprites on pure black, so no colour we paint may ever be this one.
inline constexpr Rgb key{0, 0, 0};

// A region of the plane, sampled at pixel centres.
using Shape = std::function<bool(double x, double y)>;

struct Pt {
    double x = 0;
    double y = 0;
};

Shape rect(double x0, double y0, double x1, double y1);
Shape ellipse(double cx, double cy, double rx, double ry);
Shape circle(double cx, double cy, double r);
Shape round_rect(double x0, double y0, double x1, double y1, double radius);
Shape capsule(Pt a, Pt b, double radius);
Shape polygon(std::vector<Pt> points);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape mirror_x(Shape s, double width);
Shape mirror_y(Shape s, double height);

// How a part is painted: an ink rim, a light body and a dark band on the edges that face away
// from the light (offset by `shade`), which is all the shading the style uses.
struct Paint {
    Rgb light;
    Rgb dark;
    Pt shade{1.5, 2.0};
    bool inked = true;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = key);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    void set(int x, int y, Rgb c);

    void fill_rect(int x, int y, int w, int h, Rgb c);
    void fill(const Shape& s, Rgb c);
    void part(const Shape& s, const Paint& paint);
    // Copies `src` scaled up by `scale`; keyed copies skip pure black like the game does.
    void blit(const Canvas& src, int x, int y, int scale = 1, bool keyed = true);
    void frame(int x, int y, int w, int h, Rgb c);

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

} // namespace art

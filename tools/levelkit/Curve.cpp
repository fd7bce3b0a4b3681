/*
 * Draws the points of a level list as one PNG. WriteCurvePng sizes the picture from the number of
 * points, then paints in layers on a Canvas: tail ground, grid and axes, level numbers, the three
 * series, the key and the rows of mechanic marks. There is no blending, so whatever is painted
 * later covers what lies under it, and the order of the calls decides what stays visible. All
 * painting ends in Canvas::Fill, which does the clipping, and Save hands the pixels to
 * stb_image_write.
 */
#include "tools/levelkit/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

// A copy of its own: the renderer, which some tools link too, defines the
// same functions.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace levelkit {

namespace {

// Three bytes in the order the PNG writer expects for a three-channel picture.
struct Rgb {
    std::uint8_t r, g, b;
};

// A small software canvas: filled rectangles, lines, dots and text.
class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w * h * 3), 255) {}
    // The right and bottom edges are not painted, so x0 = 5, x1 = 8 covers columns 5 to 7. The
    // loops clip to the canvas, which lets callers pass rectangles that hang over an edge.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) Put(x, y, c);
    }
    void Line(float x0, float y0, float x1, float y1, Rgb c, int thick = 2) {
        // One step more than the longer axis has pixels, so neighbouring stamps never lie more
        // than a pixel apart and the line has no holes. The + 1 also keeps the division below from
        // being by zero when both ends meet.
        int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            float t = float(i) / float(steps);
            int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
            Fill(x - thick / 2, y - thick / 2, x - thick / 2 + thick, y - thick / 2 + thick, c);
        }
    }
    void Dot(float x, float y, int r, Rgb c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r)
                    Fill(int(x) + dx, int(y) + dy, int(x) + dx + 1, int(y) + dy + 1, c);
    }
    // stb_easy_font's quads, scaled up by `scale`.
    void Text(int x, int y, const std::string& text, Rgb c, int scale = 2) {
        // Static keeps these bytes off the stack. Each call overwrites them, after the quads of
        // the call before have been painted.
        static char buffer[99999];
        int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer,
                                        sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q) {
            const float* quad = v + q * 16;  // four vertices of x, y, z, colour
            // Each vertex takes four floats, so index 8 is the third vertex, the corner opposite
            // the first. Two opposite corners describe the upright rectangle.
            float qx0 = quad[0], qy0 = quad[1], qx1 = quad[8], qy1 = quad[9];
            Fill(x + int(qx0 * scale), y + int(qy0 * scale), x + int(qx1 * scale),
                 y + int(qy1 * scale), c);
        }
    }
    int TextWidth(const std::string& text, int scale = 2) {
        return stb_easy_font_width(const_cast<char*>(text.c_str())) * scale;
    }
    bool Save(const std::string& path) const {
        return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0;
    }

  private:
    // Does no bounds check; Fill has already clipped x and y.
    void Put(int x, int y, Rgb c) {
        std::uint8_t* p = &px_[size_t((y * w_ + x) * 3)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

constexpr Rgb kInk{40, 40, 48}, kGrid{225, 225, 232}, kReader{214, 60, 40}, kRandom{60, 110, 200},
    kDoomed{150, 150, 150}, kTail{248, 242, 222};

}  // namespace

engine::Result<void> WriteCurvePng(const std::vector<CurvePoint>& points, const std::string& path) {
    // The column width below divides by the number of points.
    if (points.empty()) return engine::Fail(path + ": no levels to draw");
    const int n = int(points.size());
    const int left = 90, right = 30, top = 60, plotH = 360, rowH = 22;
    const char* rows[] = {"diagonal", "6 seats", "10 seats", "mystery", "garage", "belt"};
    const int rowsTop = top + plotH + 46;
    // Each level gets 16 pixels once that exceeds 900: 50 levels keep a 900 pixel plot, 100 levels
    // take 1600 and make the picture 1720 wide.
    const int w = left + right + std::max(900, n * 16), h = rowsTop + 6 * rowH + 20;
    const float step = float(w - left - right) / float(n);
    Canvas c(w, h);
    auto xOf = [&](int i) { return float(left) + step * (float(i) + 0.5f); };
    // Turns the value over because y grows downwards: 1 lands on 60, 0.25 on 330 and 0 on 420.
    auto yOf = [&](double v) { return float(top) + float(plotH) * float(1 - v); };

    // The endless tail (25 on) on a warm ground.
    for (int i = 0; i < n; ++i)
        if (points[size_t(i)].level >= 25)
            c.Fill(int(xOf(i) - step / 2), top, int(xOf(i) + step / 2 + 1), top + plotH, kTail);
    for (int k = 0; k <= 4; ++k) {
        int y = int(yOf(k / 4.0));
        c.Fill(left, y, w - right, y + 1, kGrid);
        std::string label = std::to_string(k * 25) + "%";
        c.Text(left - 12 - c.TextWidth(label), y - 7, label, kInk);
    }
    c.Fill(left, top, left + 1, top + plotH + 1, kInk);
    // Covers the 0% grid line, which falls on the same pixel row.
    c.Fill(left, top + plotH, w - right, top + plotH + 1, kInk);
    for (int i = 0; i < n; ++i) {
        const int level = points[size_t(i)].level;
        if (level == 1 || level % 5 == 0) {
            std::string t = std::to_string(level);
            c.Text(int(xOf(i)) - c.TextWidth(t) / 2, top + plotH + 8, t, kInk);
        }
    }
    // Lines join only neighbours that are both known, so an unknown level leaves a break in the
    // curve. The dots come after all lines, and a known level between two unknown ones still shows
    // as a dot.
    auto series = [&](double CurvePoint::*field, Rgb colour, int thick) {
        for (int i = 0; i + 1 < n; ++i) {
            const CurvePoint &a = points[size_t(i)], &b = points[size_t(i + 1)];
            if (a.known && b.known)
                c.Line(xOf(i), yOf(a.*field), xOf(i + 1), yOf(b.*field), colour, thick);
        }
        for (int i = 0; i < n; ++i)
            if (points[size_t(i)].known)
                c.Dot(xOf(i), yOf(points[size_t(i)].*field), thick + 1, colour);
    };
    // The reader's curve is drawn last and thickest, so it stays on top where curves cross.
    series(&CurvePoint::doomed, kDoomed, 1);
    series(&CurvePoint::randomWin, kRandom, 2);
    series(&CurvePoint::readerWin, kReader, 3);
    // The key on a line of its own, so it fits however few levels are drawn.
    c.Text(left, 8, "win chance by level:", kInk);
    int lx = left;
    auto legend = [&](const char* name, Rgb colour) {
        c.Fill(lx, 38, lx + 24, 42, colour);
        c.Text(lx + 30, 32, name, kInk);
        lx += 30 + c.TextWidth(name) + 24;
    };
    legend("queue reader", kReader);
    legend("random player", kRandom);
    legend("doomed positions", kDoomed);
    // A darker shade than kTail, which would hardly show as a small bar on white.
    legend("endless tail", Rgb{230, 215, 170});

    // Matched by index with rows and with on[] below; a new mechanic needs an entry in all three
    // and a larger row count.
    const Rgb marks[] = {{120, 90, 170}, {40, 150, 120}, {20, 100, 80},
                         {200, 130, 30}, {150, 70, 50},  {60, 60, 140}};
    for (int r = 0; r < 6; ++r) {
        int y = rowsTop + r * rowH;
        c.Text(8, y + 2, rows[r], kInk);
        c.Fill(left, y + rowH - 1, w - right, y + rowH, kGrid);
        for (int i = 0; i < n; ++i) {
            const CurvePoint& p = points[size_t(i)];
            bool on[] = {p.diagonals, p.sixSeats, p.tenSeats, p.mystery, p.garage, p.belt};
            if (on[r])
                c.Fill(int(xOf(i) - step * 0.35f), y + 4, int(xOf(i) + step * 0.35f), y + rowH - 4,
                       marks[r]);
        }
    }
    if (!c.Save(path)) return engine::Fail(path + ": cannot write the picture");
    return {};
}

}  // namespace levelkit

/*
 * Measures, wraps and places text one line at a time in em units, multiplying by style.size only
 * at the end. LineWidth is the shared walk: measuring and layout both take widths and line ends
 * from it, and wrapping and fitting go through MeasureText. The layout loop sums kerning and
 * advances again to place glyphs, so the two sums must stay the same or aligned lines drift. A
 * line ends only at '\n', so wrapped text has to pass through WrapText before it is laid out.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine::render {

namespace {
// Width of the line starting at `begin`, in em units; sets `end` to its end.
float LineWidth(const FontAtlas& atlas, int font, std::string_view text, size_t begin,
                size_t& end) {
    float w = 0;
    std::uint32_t prev = 0;
    size_t i = begin;
    while (i < text.size()) {
        size_t at = i;
        std::uint32_t cp = NextCodepoint(text.data(), text.size(), i);
        if (cp == '\n') {
            end = at;
            return w;
        }
        // A prev of 0 marks the start of a line, so kerning does not reach across a line break.
        if (prev) w += atlas.Kerning(font, prev, cp);
        w += atlas.Get(font, cp).advance;
        prev = cp;
    }
    end = text.size();
    return w;
}

int LineCount(std::string_view text) {
    return 1 + int(std::count(text.begin(), text.end(), '\n'));
}
}  // namespace

Vec2 MeasureText(const FontAtlas& atlas, std::string_view text, const TextStyle& style) {
    float widest = 0;
    size_t begin = 0, end = 0;
    while (true) {
        widest = std::max(widest, LineWidth(atlas, style.font, text, begin, end));
        // A trailing '\n' still leaves one more pass: for "a\n" end is 1, begin becomes 2 and an
        // empty line is measured, which agrees with the 2 from LineCount.
        if (end >= text.size()) break;
        begin = end + 1;
    }
    const FontMetrics& m = atlas.metrics(style.font);
    int lines = LineCount(text);
    float h = m.ascent - m.descent + float(lines - 1) * m.lineHeight() * style.lineSpacing;
    return Vec2(widest, h) * style.size;
}

std::string_view FitText(const FontAtlas& atlas, std::string_view text, TextStyle& style,
                         float width, bool wrap, std::string& scratch) {
    if (width <= 0) return text;
    if (wrap) {
        WrapText(atlas, text, style, width, scratch);
        // From here the result points into scratch, so it is good only until scratch is changed or
        // destroyed.
        text = scratch;
    }
    const float w = MeasureText(atlas, text, style).x;
    // Width grows in proportion to size, so one step is enough: 300 wide at size 30 in a box of
    // 200 gives size 20.
    if (w > width) style.size *= width / w;
    return text;
}

void WrapText(const FontAtlas& atlas, std::string_view text, const TextStyle& style, float maxWidth,
              std::string& out) {
    out.clear();
    size_t lineStart = 0;  // in out
    size_t i = 0;
    while (true) {
        size_t j = text.find_first_of(" \n", i);
        if (j == std::string_view::npos) j = text.size();
        const std::string_view word = text.substr(i, j - i);
        const size_t gap = out.size();
        // With nothing on the line yet there is no space to add and nothing to break, so leading
        // spaces vanish and an overlong word stays whole.
        const bool joined = gap > lineStart;
        if (joined) out += ' ';
        out += word;
        if (joined &&
            MeasureText(atlas, std::string_view(out).substr(lineStart), style).x > maxWidth) {
            // The space just added turns into the break, so the word already appended starts the
            // new line at gap + 1.
            out[gap] = '\n';
            lineStart = gap + 1;
        }
        if (j >= text.size()) break;
        if (text[j] == '\n') {
            out += '\n';
            lineStart = out.size();
        }
        i = j + 1;
    }
}

int LayoutText(const FontAtlas& atlas, std::string_view text, const TextStyle& style,
               std::vector<GlyphQuad>& out) {
    if (text.empty() || atlas.fontCount() == 0) return 0;
    const FontMetrics& m = atlas.metrics(style.font);
    const float s = style.size;
    const float lineStep = m.lineHeight() * style.lineSpacing;
    const int lines = LineCount(text);

    // Baseline of the first line, in em units relative to the anchor (y up).
    float baseline = 0;
    switch (style.vAlign) {
        case VAlign::Top:
            baseline = -m.ascent;
            break;
        case VAlign::Middle:
            // Three lines with a step of 1.2 raise the first baseline by 1.2, which leaves the
            // middle line's capitals centred on the anchor.
            baseline = -m.capHeight * 0.5f + float(lines - 1) * lineStep * 0.5f;
            break;
        case VAlign::Bottom:
            baseline = -m.descent + float(lines - 1) * lineStep;
            break;
    }

    int added = 0;
    size_t begin = 0, end = 0;
    while (true) {
        float width = LineWidth(atlas, style.font, text, begin, end);
        float pen = style.hAlign == HAlign::Left     ? 0
                    : style.hAlign == HAlign::Center ? -width * 0.5f
                                                     : -width;
        std::uint32_t prev = 0;
        for (size_t i = begin; i < end;) {
            std::uint32_t cp = NextCodepoint(text.data(), text.size(), i);
            if (prev) pen += atlas.Kerning(style.font, prev, cp);
            const Glyph& g = atlas.Get(style.font, cp);
            if (g.visible) {
                Vec4 q = g.quad;
                out.push_back(
                    {Vec4(pen + q.x, baseline + q.y, pen + q.z, baseline + q.w) * s, g.uv});
                ++added;
            }
            pen += g.advance;
            prev = cp;
        }
        if (end >= text.size()) break;
        begin = end + 1;
        baseline -= lineStep;
    }
    return added;
}

}  // namespace engine::render

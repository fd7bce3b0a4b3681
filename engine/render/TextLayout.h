#pragma once
// Lays text out into glyph quads around an anchor, with alignment and line
// breaks. Appends to a caller's buffer so steady frames allocate nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontAtlas.h"

namespace engine::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int font = kFontBold;
    /// Em size in output units (pixels for the UI, world units for labels).
    float size = 32;
    HAlign hAlign = HAlign::Center;
    /// Middle centres capital letters on the anchor; Top puts the first
    /// line's ascent there; Bottom the last line's descent.
    VAlign vAlign = VAlign::Middle;
    float lineSpacing = 1.0f;
};

/// A glyph quad in layout space (y up, anchor at the origin).
struct GlyphQuad {
    Vec4 rect;  // x0, y0, x1, y1
    Vec4 uv;    // u0, v0, u1, v1 matching rect's corners
};

/// Appends the quads of `text`; returns how many it added.
int LayoutText(const FontAtlas& atlas, std::string_view text, const TextStyle& style,
               std::vector<GlyphQuad>& out);

/// Width of the widest line and height of all lines, in output units.
Vec2 MeasureText(const FontAtlas& atlas, std::string_view text, const TextStyle& style);

/// What a UI text becomes in a box `width` wide: wrapped at its spaces when
/// `wrap` (into `scratch`), then its size shrunk until its widest line fits.
/// Returns the text to lay out; `style.size` is set to the size drawn.
std::string_view FitText(const FontAtlas& atlas, std::string_view text, TextStyle& style,
                         float width, bool wrap, std::string& scratch);

/// Breaks `text` into lines no wider than `maxWidth` (output units) at its
/// spaces, keeping its own line breaks; a word wider than that keeps a line
/// of its own. Writes into `out`, reusing its storage.
void WrapText(const FontAtlas& atlas, std::string_view text, const TextStyle& style, float maxWidth,
              std::string& out);

}  // namespace engine::render

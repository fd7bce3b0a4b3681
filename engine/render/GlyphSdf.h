#pragma once
// A glyph's signed distance field, the bytes stbtt_GetGlyphSDF gives, found
// with a few times less work: each row first picks the outline's edges that
// can reach it, and a pixel beyond the field's spread from every edge is
// settled without measuring it. Baking is the slow part of a start without a
// kept atlas (the page has none), so this is on the first second's path.
struct stbtt_fontinfo;

namespace engine::render {

/// The field's size and offset GlyphSdf gives for these settings, without
/// baking it; false for an empty glyph (GlyphSdf gives null).
bool GlyphSdfBox(const stbtt_fontinfo& info, float scale, int glyph, int padding, int* width,
                 int* height, int* xoff, int* yoff);

/// As stbtt_GetGlyphSDF: `padding` pixels around the glyph's box, `onEdge` the
/// value on the outline, `pixelDistScale` the value's change a pixel. Returns
/// null for an empty glyph; free the field with stbtt_FreeSDF.
unsigned char* GlyphSdf(const stbtt_fontinfo& info, float scale, int glyph, int padding,
                        unsigned char onEdge, float pixelDistScale, int* width, int* height,
                        int* xoff, int* yoff);

}  // namespace engine::render

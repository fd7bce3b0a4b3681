/*
 * Turns TrueType files into one signed-distance-field atlas, plus em-based metrics and kerning for
 * text layout. FontBake::Start does the cheap part for every face: it reads the font, records
 * metrics, packs boxes and sets texture coordinates, leaving the pixels zero. BakeText and Step
 * then fill in glyph pixels through a pointer to that atlas, and TakeChangedRows tells which rows
 * to upload. GlyphSdf computes the field itself, with stb's helpers but skipping edges too far
 * away to matter. Save and Load keep a finished atlas on disk under a key that changes with its
 * inputs.
 */
#include "engine/render/FontAtlas.h"

#include "engine/render/GlyphSdf.h"

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::render {

namespace {

// Reads the whole file at once. A missing, empty or short-read file gives false, and after a short
// read `out` holds incomplete data, so callers must check the result.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (n <= 0) {
        std::fclose(f);
        return false;
    }
    out.resize(size_t(n));
    bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    return ok;
}

// Printable ASCII, Latin-1 and a few symbols the screens use.
std::vector<std::uint32_t> BakedCodepoints() {
    std::vector<std::uint32_t> cps;
    for (std::uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
    // Starts at 0xA1, so the no-break space 0xA0 is not baked and Get answers it with '?'.
    for (std::uint32_t c = 0xA1; c <= 0xFF; ++c) cps.push_back(c);
    for (std::uint32_t c : {0x2022u, 0x2026u, 0x2190u, 0x2192u, 0x21BBu, 0x2699u, 0x2605u, 0x25B6u,
                            0x2713u, 0x2764u, 0x221Eu, 0x20ACu, 0x2019u, 0x201Cu, 0x201Du, 0xFFFDu})
        cps.push_back(c);
    // The colour symbols' shapes, for their legend, and the intro cards' diagonal arrow.
    for (std::uint32_t c :
         {0x25CFu, 0x25B2u, 0x25A0u, 0x25C6u, 0x271Au, 0x2B22u, 0x2665u, 0x263Eu, 0x2716u, 0x2197u})
        cps.push_back(c);
    return cps;
}

}  // namespace

// The first directory where the file can be opened wins: the caller's, then CARPARK_FONT_DIR, then
// the usual Linux font directories. Subdirectories are not searched. An empty string means the
// file was found nowhere.
std::string FindFontFile(const std::string& directory, const std::string& fileName) {
    std::vector<std::string> dirs;
    if (!directory.empty()) dirs.push_back(directory);
    if (const char* env = std::getenv("CARPARK_FONT_DIR")) dirs.push_back(env);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                          "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts"})
        dirs.push_back(d);
    for (const auto& d : dirs) {
        std::string path = d + "/" + fileName;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return "";
}

// Decodes one UTF-8 code point at s[i] and moves i past it; the caller must ensure i < n.
// Malformed input gives U+FFFD, and i still moves by at least one byte, so a loop over the text
// ends.
std::uint32_t NextCodepoint(const char* s, size_t n, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte: five, four or three of them for one, two or three
    // following bytes. For E2 82 AC the mask is 0x0F, leaving 2; the two later steps give 0x82 and
    // then 0x20AC, the euro sign.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call decodes it on its
        // own and a character after a cut-off sequence is kept.
        if (i >= n || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// One font file, kept for as long as glyphs remain to be baked. `info` points into `data`, so the
// bytes must neither be freed nor reallocated while it is in use.
struct FontBake::Source {
    std::vector<unsigned char> data;  // stb reads the font from these bytes
    stbtt_fontinfo info{};
    float scale = 0;
};

// One character of one face, in the order Start met it. Its position in items_ is what index_
// stores, so the list must not be reordered after Start.
struct FontBake::Item {
    int face = 0;
    std::uint32_t cp = 0;
    int glyph = 0;                   // stb's glyph index
    int x = 0, y = 0, w = 0, h = 0;  // the field's place in the atlas
    bool baked = false;              // an empty glyph has nothing to bake
};

// Defined here because destroying the owned Source objects needs their complete type.
FontBake::~FontBake() = default;

// Lays out the whole atlas without rendering a glyph. `into` is assigned at the very end, so a
// failure leaves it as it was. Afterwards the bake keeps its address: `into` must stay in place
// and outlive any further baking.
Result<std::unique_ptr<FontBake>> FontBake::Start(const std::vector<std::string>& files,
                                                  FontAtlas& into, const FontAtlasConfig& cfg) {
    if (files.empty()) return Fail("font: no font files given");
    std::unique_ptr<FontBake> bake(new FontBake());
    bake->config_ = cfg;
    FontAtlas atlas;
    std::vector<Glyph> glyphs;  // one an item
    const std::vector<std::uint32_t> cps = BakedCodepoints();
    for (size_t fi = 0; fi < files.size(); ++fi) {
        auto src = std::make_unique<Source>();
        if (!ReadFile(files[fi], src->data)) return Fail("font: cannot read " + files[fi]);
        const unsigned char* data = src->data.data();
        if (!stbtt_InitFont(&src->info, data, stbtt_GetFontOffsetForIndex(data, 0)))
            return Fail("font: not a TrueType font: " + files[fi]);
        const stbtt_fontinfo& info = src->info;
        // Maps font units to atlas pixels, and `em` maps those to em units, so the product is one
        // over the font's units per em. An ascent of 1901 in a 2048-unit font becomes 0.928
        // whatever bakePixels is.
        const float scale = src->scale = stbtt_ScaleForMappingEmToPixels(&info, cfg.bakePixels);
        const float em = 1.0f / cfg.bakePixels;  // atlas pixels -> em units

        FontAtlas::Face face;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        face.metrics.ascent = float(asc) * scale * em;
        face.metrics.descent = float(desc) * scale * em;
        face.metrics.lineGap = float(gap) * scale * em;
        int x0, y0, x1, y1;
        if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1))
            face.metrics.capHeight = float(y1) * scale * em;
        // One slot for each code point from 32 to 126. A character the font lacks keeps a default
        // Glyph here.
        face.ascii.resize(95);

        for (std::uint32_t cp : cps) {
            const int index = stbtt_FindGlyphIndex(&info, int(cp));
            // Glyph 0 is the font's "missing" shape, so such characters are left out. The space
            // stays in even then, since text needs its advance.
            if (cp != ' ' && index == 0) continue;
            Item item;
            item.face = int(fi);
            item.cp = cp;
            item.glyph = index;
            Glyph g;
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&info, int(cp), &adv, &lsb);
            g.advance = float(adv) * scale * em;
            int xoff = 0, yoff = 0;
            // The box already includes the spread on every side. Outline-free glyphs such as the
            // space get no box: they stay invisible but keep their advance, and counting them as
            // baked keeps them out of the packing and out of left_.
            if (GlyphSdfBox(info, scale, index, cfg.spread, &item.w, &item.h, &xoff, &yoff)) {
                g.visible = true;
                // Left, bottom, right, top in em units with y up, while stb's offsets run y down,
                // hence the signs. With bakePixels 50, offsets (-4, -40) and a 30 x 44 box, the
                // quad is (-0.08, -0.08, 0.52, 0.8).
                g.quad = Vec4(float(xoff) * em, -float(yoff + item.h) * em,
                              float(xoff + item.w) * em, -float(yoff) * em);
            } else {
                item.baked = true;
            }
            // items_ and glyphs grow together, so the same index names the same character in both;
            // the loop that sets the texture coordinates relies on it.
            bake->items_.push_back(item);
            glyphs.push_back(g);
        }
        // stb's GetCodepointKernAdvance for every ASCII pair, with each code
        // point's glyph looked up once. Without GPOS stb reads the first 'kern'
        // table alone (the page's cut-down fonts): its pairs are read once.
        int asciiGlyph[95];
        for (std::uint32_t a = 32; a <= 126; ++a)
            asciiGlyph[a - 32] = stbtt_FindGlyphIndex(&info, int(a));
        // This condition has to agree with stb's own preference for GPOS over 'kern', or the pairs
        // would differ from what stbtt_GetGlyphKernAdvance returns.
        if (!info.gpos && info.kern) {
            // Several characters can share one glyph, so each glyph keeps a list, and a kerning
            // pair is stored for every combination of the two lists.
            std::unordered_map<int, std::vector<std::uint32_t>> asciiOf;  // glyph -> code points
            for (std::uint32_t a = 32; a <= 126; ++a) asciiOf[asciiGlyph[a - 32]].push_back(a);
            std::vector<stbtt_kerningentry> pairs(size_t(stbtt_GetKerningTableLength(&info)));
            pairs.resize(size_t(stbtt_GetKerningTable(&info, pairs.data(), int(pairs.size()))));
            for (const stbtt_kerningentry& k : pairs) {
                // Pairs without an entry read as 0 in Kerning, so zero advances need no storing.
                if (k.advance == 0) continue;
                auto left = asciiOf.find(k.glyph1), right = asciiOf.find(k.glyph2);
                if (left == asciiOf.end() || right == asciiOf.end()) continue;
                for (std::uint32_t a : left->second)
                    for (std::uint32_t b : right->second)
                        face.kerning[(a << 16) | b] = float(k.advance) * scale * em;
            }
        } else if (info.gpos) {
            // GPOS has no flat list of pairs to walk here, so all 95 x 95 = 9025 ASCII pairs are
            // asked for one at a time.
            for (std::uint32_t a = 32; a <= 126; ++a)
                for (std::uint32_t b = 32; b <= 126; ++b)
                    if (int k = stbtt_GetGlyphKernAdvance(&info, asciiGlyph[a - 32],
                                                          asciiGlyph[b - 32]))
                        face.kerning[(a << 16) | b] = float(k) * scale * em;
        }
        atlas.fonts_.push_back(std::move(face));
        bake->sources_.push_back(std::move(src));
    }

    // Shelf packing, tallest first.
    std::vector<Item*> order;
    // These are pointers into items_, which must not grow from here on.
    for (Item& item : bake->items_)
        if (!item.baked) order.push_back(&item);
    // Tallest first puts glyphs of similar height on the same shelf, which wastes little room
    // below them.
    std::sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->h > b->h; });
    const int W = cfg.atlasWidth;
    int x = 1, y = 1, shelf = 0;
    for (Item* p : order) {
        // A new shelf starts when the glyph and its one-pixel gap no longer fit. With a width of
        // 100 and three 40-pixel glyphs, the first two land at x = 1 and 42; the third would need
        // 83 + 40 + 1 = 124, so it starts the next shelf at x = 1.
        if (x + p->w + 1 > W) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += p->w + 1;
        shelf = std::max(shelf, p->h);
    }
    // Doubles from 64 until the last shelf and its gap fit: 300 rows needed give a height of 512.
    int H = 64;
    while (H < y + shelf + 1) H *= 2;
    atlas.width_ = W;
    atlas.height_ = H;
    // Zero is the field's value for "far outside", so a glyph not yet baked reads as empty space
    // and the gaps between glyphs stay blank.
    atlas.pixels_.assign(size_t(W) * size_t(H), 0);
    atlas.spreadEm_ = float(cfg.spread) / cfg.bakePixels;

    bake->index_.resize(files.size());
    // Quads and texture coordinates are final after this loop, so text can be laid out before its
    // pixels exist; baking later changes pixels alone.
    for (size_t i = 0; i < bake->items_.size(); ++i) {
        const Item& p = bake->items_[i];
        Glyph& g = glyphs[i];
        // Atlas rows run top to bottom: the glyph's top edge is at row p.y.
        if (g.visible)
            g.uv = Vec4(float(p.x) / float(W), float(p.y + p.h) / float(H),
                        float(p.x + p.w) / float(W), float(p.y) / float(H));
        FontAtlas::Face& face = atlas.fonts_[size_t(p.face)];
        if (p.cp >= 32 && p.cp <= 126)
            face.ascii[p.cp - 32] = g;
        else
            face.other[p.cp] = g;
        // BakeText finds the item through this map. Empty glyphs are listed too, and BakeItem
        // returns at once for them.
        bake->index_[size_t(p.face)][p.cp] = int(i);
        if (!p.baked) ++bake->left_;
    }
    into = std::move(atlas);
    bake->atlas_ = &into;
    return bake;
}

// Renders one glyph into its reserved box and widens the range of changed rows. Repeated calls for
// the same item do nothing.
void FontBake::BakeItem(size_t i) {
    Item& p = items_[i];
    if (p.baked) return;
    // Marked before rendering, so a glyph that yields no field is not tried again and left_ still
    // reaches zero.
    p.baked = true;
    --left_;
    const Source& src = *sources_[size_t(p.face)];
    // The outline sits at 128 and the value falls to 0 exactly `spread` pixels outside it. A
    // spread of 8 gives 16 levels per pixel.
    const float onedge = 128.0f, distScale = onedge / float(config_.spread);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        GlyphSdf(src.info, src.scale, p.glyph, config_.spread, static_cast<unsigned char>(onedge),
                 distScale, &w, &h, &xoff, &yoff);
    if (!sdf) return;
    // The same settings give the box Start placed; never write past it.
    const int rows = std::min(h, p.h), cols = std::min(w, p.w);
    const size_t W = size_t(atlas_->width_);
    for (int r = 0; r < rows; ++r)
        std::copy_n(sdf + size_t(r) * size_t(w), size_t(cols),
                    atlas_->pixels_.begin() + std::ptrdiff_t(size_t(p.y + r) * W + size_t(p.x)));
    stbtt_FreeSDF(sdf, nullptr);
    // Equal ends mean no change is waiting. Otherwise the range grows to cover both, which may
    // take in untouched rows between two shelves.
    if (changedFirst_ == changedEnd_) {
        changedFirst_ = p.y;
        changedEnd_ = p.y + rows;
    } else {
        changedFirst_ = std::min(changedFirst_, p.y);
        changedEnd_ = std::max(changedEnd_, p.y + rows);
    }
}

// Bakes the glyphs this text needs ahead of their turn in Step, without a time limit. The font
// index is clamped as in Get, so both settle on the same face.
void FontBake::BakeText(int font, std::string_view text) {
    if (left_ == 0 || index_.empty()) return;
    const auto& index = index_[size_t(std::clamp(font, 0, int(index_.size()) - 1))];
    for (size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodepoint(text.data(), text.size(), i);
        auto it = index.find(cp);
        // What Get gives: '?' for a code point outside the atlas.
        if (it == index.end() && !(cp >= 32 && cp <= 126)) it = index.find('?');
        // An ASCII character the font lacks has no entry and bakes nothing, since Get returns its
        // own blank slot rather than '?'.
        if (it != index.end()) BakeItem(size_t(it->second));
    }
}

// Bakes glyphs in order until the budget is spent, and returns true once none are left. next_
// survives between calls, so each one resumes where the last stopped.
bool FontBake::Step(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    bool baked = false;
    for (; next_ < items_.size() && left_ > 0; ++next_) {
        if (items_[next_].baked) continue;
        // The clock is consulted only after a first glyph was baked, so even a budget of 0 makes
        // progress. The time can be overrun by the glyph in hand.
        if (baked &&
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count() >= budgetMs)
            break;
        BakeItem(next_);
        baked = true;
    }
    return left_ == 0;
}

// Returns the changed rows as first and one past last, then resets them. Equal numbers mean
// nothing to upload; a caller that drops the result loses track of those rows.
std::pair<int, int> FontBake::TakeChangedRows() {
    const std::pair<int, int> rows{changedFirst_, changedEnd_};
    changedFirst_ = changedEnd_ = 0;
    return rows;
}

// The blocking way: lays out and bakes in one call. The bake writes through its pointer to the
// local `atlas`, so it has to finish before the atlas is returned.
Result<FontAtlas> FontAtlas::Bake(const std::vector<std::string>& files,
                                  const FontAtlasConfig& cfg) {
    FontAtlas atlas;
    auto bake = FontBake::Start(files, atlas, cfg);
    if (!bake.ok()) return Fail(bake.error());
    bake.value()->Finish();
    return atlas;
}

namespace {

// The winding number at (x, y) in glyph space: stb's ray cast from -infinity,
// over only the edges whose height spans y (the others add nothing to it).
// `y` is already moved off the vertices' rows, as stb moves it.
int Crossings(float x, float y, const stbtt_vertex* verts, const std::vector<int>& edges) {
    float orig[2] = {x, y}, ray[2] = {1, 0};
    int winding = 0;
    for (int i : edges) {
        if (verts[i].type == STBTT_vline) {
            int x0 = verts[i - 1].x, y0 = verts[i - 1].y;
            int x1 = verts[i].x, y1 = verts[i].y;
            if (x > float(std::min(x0, x1))) {
                // The division cannot be by zero: y lies strictly between the two ends. For a line
                // from (100, 0) to (200, 400) and y = 100 the crossing is at x = 125, so a point
                // at x = 150 counts it and one at x = 120 does not.
                float xInter = (y - float(y0)) / float(y1 - y0) * float(x1 - x0) + float(x0);
                if (xInter < x) winding += y0 < y1 ? 1 : -1;
            }
            continue;
        }
        int x0 = verts[i - 1].x, y0 = verts[i - 1].y;
        int x1 = verts[i].cx, y1 = verts[i].cy;
        int x2 = verts[i].x, y2 = verts[i].y;
        if (!(x > float(std::min(x0, std::min(x1, x2))))) continue;
        float q0[2] = {float(x0), float(y0)}, q1[2] = {float(x1), float(y1)},
              q2[2] = {float(x2), float(y2)};
        // A control point lying on an end makes the curve a straight line, so it is crossed as
        // one.
        if (equal(q0, q1) || equal(q1, q2)) {
            x1 = verts[i].x;
            y1 = verts[i].y;
            if (y > float(std::min(y0, y1)) && y < float(std::max(y0, y1)) &&
                x > float(std::min(x0, x1))) {
                float xInter = (y - float(y0)) / float(y1 - y0) * float(x1 - x0) + float(x0);
                if (xInter < x) winding += y0 < y1 ? 1 : -1;
            }
        } else {
            float hits[2][2];
            int n = stbtt__ray_intersect_bezier(orig, ray, q0, q1, q2, hits);
            // The ray points towards +x from the point itself, so a negative distance is a
            // crossing to its left. A curve can be crossed twice, and the sign of the second
            // number gives the direction.
            if (n >= 1 && hits[0][0] < 0) winding += hits[0][1] < 0 ? -1 : 1;
            if (n >= 2 && hits[1][0] < 0) winding += hits[1][1] < 0 ? -1 : 1;
        }
    }
    return winding;
}

// Whether an edge can take part in the winding at glyph-space height y.
bool SpansHeight(const stbtt_vertex* verts, int i, float y) {
    if (verts[i].type == STBTT_vline)
        return y > float(std::min(verts[i - 1].y, verts[i].y)) &&
               y < float(std::max(verts[i - 1].y, verts[i].y));
    if (verts[i].type == STBTT_vcurve)
        return y > float(std::min<int>(verts[i - 1].y, std::min(verts[i].cy, verts[i].y))) &&
               y < float(std::max<int>(verts[i - 1].y, std::max(verts[i].cy, verts[i].y)));
    return false;
}

// One edge of the outline in pixels, as stb's distance loop reads it.
struct SdfEdge {
    int type;
    float x0, y0, x1, y1, x2, y2;  // a line runs x0 -> x1; a curve x0 -> (x1) -> x2
    float bx0, by0, bx1, by1;      // bounding box
    // For a line, 1 / length. For a curve, 1 / |p0 - 2 p1 + p2| squared, or 0 when that vector is
    // zero and the curve's equation loses its cubic term.
    float pre;                     // stb's precomputed reciprocal
};

}  // namespace

// The glyph's pixel box grown by `padding` on every side. False for a zero scale or an empty
// glyph, with the outputs left unset; all four pointers must be valid. Columns 2 to 22 with
// padding 8 give a width of 36 and an xoff of -6.
bool GlyphSdfBox(const stbtt_fontinfo& info, float scale, int glyph, int padding, int* width,
                 int* height, int* xoff, int* yoff) {
    int ix0, iy0, ix1, iy1;
    if (scale == 0) return false;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
    if (ix0 == ix1 || iy0 == iy1) return false;
    *width = ix1 - ix0 + 2 * padding;
    *height = iy1 - iy0 + 2 * padding;
    *xoff = ix0 - padding;
    *yoff = iy0 - padding;
    return true;
}

// Returns a w x h field, one byte a pixel, which the caller frees with stbtt_FreeSDF, or null when
// the glyph has no box. Each pixel gets its distance to the nearest edge, with the sign taken from
// the winding number. The output pointers may be null.
unsigned char* GlyphSdf(const stbtt_fontinfo& info, float scale, int glyph, int padding,
                        unsigned char onEdge, float pixelDistScale, int* width, int* height,
                        int* xoff, int* yoff) {
    const float scaleX = scale, scaleY = -scale;  // y down in the bitmap
    int w = 0, h = 0, ix0 = 0, iy0 = 0;
    if (!GlyphSdfBox(info, scale, glyph, padding, &w, &h, &ix0, &iy0)) return nullptr;
    const int ix1 = ix0 + w, iy1 = iy0 + h;
    if (width) *width = w;
    if (height) *height = h;
    if (xoff) *xoff = ix0;
    if (yoff) *yoff = iy0;

    stbtt_vertex* verts = nullptr;
    const int n = stbtt_GetGlyphShape(&info, glyph, &verts);
    auto* data = static_cast<unsigned char*>(STBTT_malloc(size_t(w) * size_t(h), nullptr));
    std::vector<SdfEdge> edges;
    // j trails i by one, so each edge runs from its own vertex back to the previous one. The
    // reversed direction does not matter for distances; Crossings, where it does, works on the
    // vertices instead.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        SdfEdge e{verts[i].type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (verts[i].type == STBTT_vline) {
            e.x0 = verts[i].x * scaleX, e.y0 = verts[i].y * scaleY;
            e.x1 = verts[j].x * scaleX, e.y1 = verts[j].y * scaleY;
            float dist = std::sqrt((e.x1 - e.x0) * (e.x1 - e.x0) + (e.y1 - e.y0) * (e.y1 - e.y0));
            e.pre = dist == 0 ? 0.0f : 1.0f / dist;
            // Skipping it also keeps the projection further down from dividing by a zero length.
            if (e.pre == 0.0f) continue;  // stb skips a line of no length, endpoint and all
            e.bx0 = std::min(e.x0, e.x1), e.bx1 = std::max(e.x0, e.x1);
            e.by0 = std::min(e.y0, e.y1), e.by1 = std::max(e.y0, e.y1);
        } else if (verts[i].type == STBTT_vcurve) {
            e.x2 = verts[j].x * scaleX, e.y2 = verts[j].y * scaleY;
            e.x1 = verts[i].cx * scaleX, e.y1 = verts[i].cy * scaleY;
            e.x0 = verts[i].x * scaleX, e.y0 = verts[i].y * scaleY;
            float bx = e.x0 - 2 * e.x1 + e.x2, by = e.y0 - 2 * e.y1 + e.y2;
            float len2 = bx * bx + by * by;
            e.pre = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
            e.bx0 = std::min(std::min(e.x0, e.x1), e.x2),
            e.bx1 = std::max(std::max(e.x0, e.x1), e.x2);
            e.by0 = std::min(std::min(e.y0, e.y1), e.y2),
            e.by1 = std::max(std::max(e.y0, e.y1), e.y2);
        } else {
            continue;
        }
        edges.push_back(e);
    }

    // Past this distance from every edge a pixel's value is 0 or 255 whatever
    // the distance, so nothing farther needs measuring.
    const float reach =
        std::max(float(onEdge), 255.0f - float(onEdge)) / pixelDistScale * 1.001f + 0.002f;
    std::vector<int> spanning;
    std::vector<const SdfEdge*> near;
    for (int y = iy0; y < iy1; ++y) {
        const float sy = float(y) + 0.5f;
        // Back to font units, where the vertices have whole coordinates. A ray through a vertex
        // could miscount the edges that meet there, so a row at 7.004 is moved to 7.014 and one at
        // 7.995 to 7.985.
        float yg = sy / scaleY;
        const float yFrac = std::fmod(yg, 1.0f);
        if (yFrac < 0.01f)
            yg += 0.01f;
        else if (yFrac > 0.99f)
            yg -= 0.01f;
        // Two selections per row: `spanning` decides the sign and is tested in font units, `near`
        // decides the distance and is tested in pixels. Making them once per row keeps the pixel
        // loop short.
        spanning.clear();
        for (int i = 0; i < n; ++i)
            if (SpansHeight(verts, i, yg)) spanning.push_back(i);
        near.clear();
        for (const SdfEdge& e : edges)
            if (sy > e.by0 - reach - 1e-3f && sy < e.by1 + reach + 1e-3f) near.push_back(&e);

        for (int x = ix0; x < ix1; ++x) {
            const float sx = float(x) + 0.5f;
            // The edges' start points first (stb measures each one too): the
            // nearest of them bounds the search, so most curves are never solved.
            float minDist = reach;
            for (const SdfEdge* e : near) {
                float dist2 = (e->x0 - sx) * (e->x0 - sx) + (e->y0 - sy) * (e->y0 - sy);
                if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
            }
            for (const SdfEdge* e : near) {
                // An edge whose box lies farther than the nearest so far is passed
                // by, with a margin well under a level of the field: a nearest
                // point level with a corner sits on the box's edge to the last bit.
                const float cut = minDist + 1e-3f;
                if (!(sx > e->bx0 - cut && sx < e->bx1 + cut && sy > e->by0 - cut &&
                      sy < e->by1 + cut))
                    continue;
                const float x0 = e->x0, y0 = e->y0, x1 = e->x1, y1 = e->y1;
                if (e->type == STBTT_vline) {
                    float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
                    if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
                    // Distance to the endless line, from the cross product times 1 / length. For
                    // the edge (0, 0) to (10, 0) and a pixel at (3, 4) that is 40 * 0.1 = 4.
                    float dist = std::fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx)) * e->pre;
                    if (dist < minDist) {
                        float dx = x1 - x0, dy = y1 - y0;
                        float px = x0 - sx, py = y0 - sy;
                        float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
                        // The distance counts only if the foot of the perpendicular falls on the
                        // segment; past its ends a vertex is nearer, and those are measured as
                        // start points.
                        if (t >= 0.0f && t <= 1.0f) minDist = dist;
                    }
                    continue;
                }
                const float x2 = e->x2, y2 = e->y2;
                int num = 0;
                // The curve is p0 + 2at + bt², with m running from the pixel to p0. It is nearest
                // where the offset is perpendicular to the tangent: b·b t³ + 3 a·b t² + (2 a·a +
                // m·b) t + m·a = 0. Both branches below solve this for t.
                float ax = x1 - x0, ay = y1 - y0;
                float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
                float mx = x0 - sx, my = y0 - sy;
                float res[3] = {0.f, 0.f, 0.f};
                const float aInv = e->pre;
                if (aInv == 0.0f) {  // second degree: the quadratic formula
                    float a = 3 * (ax * bx + ay * by);
                    float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
                    float c = mx * ax + my * ay;
                    // With b a zero vector the squared term vanishes too, leaving one root. For
                    // (0, 0), (5, 0), (10, 0) and a pixel at (3, 4), t = 15 / 50 = 0.3, which is
                    // the point (3, 0) at distance 4.
                    if (a == 0.0f) {
                        if (b != 0.0f) res[num++] = -c / b;
                    } else {
                        float discriminant = b * b - 4 * a * c;
                        if (discriminant >= 0) {
                            float root = std::sqrt(discriminant);
                            res[0] = (-b - root) / (2 * a);
                            res[1] = (-b + root) / (2 * a);
                            num = 2;
                        }
                    }
                } else {
                    // Dividing by b·b gives the cubic the leading coefficient 1 that stb's solver
                    // expects. It yields up to three roots.
                    float b = 3 * (ax * bx + ay * by) * aInv;
                    float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * aInv;
                    float d = (mx * ax + my * ay) * aInv;
                    num = stbtt__solve_cubic(b, c, d, res);
                }
                float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
                if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
                for (int k = 0; k < num && k < 3; ++k) {
                    const float t = res[k], it = 1.0f - t;
                    // Roots outside 0 to 1 lie on the parabola beyond the curve's ends.
                    if (!(t >= 0.0f && t <= 1.0f)) continue;
                    float px = it * it * x0 + 2 * t * it * x1 + t * t * x2;
                    float py = it * it * y0 + 2 * t * it * y1 + t * t * y2;
                    dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
                    if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
                }
            }
            // The winding test works in font units with the adjusted yg, the same height used to
            // choose `spanning`.
            if (Crossings(sx / scaleX, yg, verts, spanning) == 0) minDist = -minDist;
            // With onEdge 128 and 16 levels per pixel, 2 pixels inside gives 160 and 2 outside
            // gives 96. A pixel with no edge within reach still has minDist = 8.01, which clamps
            // to 255 or 0. The clamp must come before the narrowing to a byte.
            float val = float(onEdge) + pixelDistScale * minDist;
            val = val < 0 ? 0 : val > 255 ? 255 : val;
            data[size_t(y - iy0) * size_t(w) + size_t(x - ix0)] = static_cast<unsigned char>(val);
        }
    }
    STBTT_free(verts, nullptr);
    return data;
}

namespace {
// A flat little-endian dump: what one machine wrote, the same machine reads.
struct Writer {
    std::FILE* f;
    bool ok = true;
    void Raw(const void* p, size_t n) { ok = ok && std::fwrite(p, 1, n, f) == n; }
    template <typename T>
    void Put(const T& v) {
        Raw(&v, sizeof v);
    }
};
// The counterpart of Writer, with the same lasting `ok`. After a failure Get returns zeroed
// values, so the counts read from then on are 0.
struct Reader {
    std::FILE* f;
    bool ok = true;
    void Raw(void* p, size_t n) { ok = ok && std::fread(p, 1, n, f) == n; }
    template <typename T>
    T Get() {
        T v{};
        Raw(&v, sizeof v);
        return v;
    }
};
// Field order must match GetGlyph. Changing either one alters the file format, so the version in
// CacheKey has to be raised with it.
void PutGlyph(Writer& w, const Glyph& g) {
    w.Put(g.advance);
    w.Put(g.quad);
    w.Put(g.uv);
    w.Put(std::uint8_t(g.visible));
}
Glyph GetGlyph(Reader& r) {
    Glyph g;
    g.advance = r.Get<float>();
    g.quad = r.Get<Vec4>();
    g.uv = r.Get<Vec4>();
    g.visible = r.Get<std::uint8_t>() != 0;
    return g;
}
}  // namespace

// Names everything the baked result depends on: the font files in order, their size and time or
// content, and the bake settings. Returns an empty string when a file cannot be examined.
std::string FontAtlas::CacheKey(const std::vector<std::string>& files, const FontAtlasConfig& cfg) {
    std::string key = "carpark-font-atlas-2";  // raised whenever the baked characters change
    for (const std::string& f : files) {
        struct stat st {};
        if (stat(f.c_str(), &st) != 0) return "";
#if defined(__EMSCRIPTEN__)
        // The page's files are made anew at every load, so their times say
        // nothing: its small cut-down fonts are named by their bytes instead.
        std::vector<unsigned char> bytes;
        if (!ReadFile(f, bytes)) return "";
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        // Sixteen hex digits and the terminating NUL.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        key += "|" + f + ":" + std::to_string(st.st_size) + ":" + hex;
#else
        key += "|" + f + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtime);
#endif
    }
    key += "|" + std::to_string(cfg.bakePixels) + ":" + std::to_string(cfg.spread) + ":" +
           std::to_string(cfg.atlasWidth);
    return key;
}

// Writes a temporary file beside the target and renames it once complete, so an interrupted save
// does not leave half an atlas under the real name. The pixels go out as they stand, so the bake
// must be finished first. Load reads the fields in this same order.
Result<void> FontAtlas::Save(const std::string& path, const std::string& key) const {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Fail("font: cannot write " + tmp);
    Writer w{f};
    w.Put(std::uint32_t(key.size()));
    w.Raw(key.data(), key.size());
    w.Put(std::int32_t(width_));
    w.Put(std::int32_t(height_));
    w.Put(spreadEm_);
    w.Raw(pixels_.data(), pixels_.size());
    w.Put(std::uint32_t(fonts_.size()));
    for (const Face& face : fonts_) {
        w.Put(face.metrics);
        for (const Glyph& g : face.ascii) PutGlyph(w, g);
        w.Put(std::uint32_t(face.other.size()));
        for (const auto& [cp, g] : face.other) {
            w.Put(cp);
            PutGlyph(w, g);
        }
        w.Put(std::uint32_t(face.kerning.size()));
        for (const auto& [pair, k] : face.kerning) {
            w.Put(pair);
            w.Put(k);
        }
    }
    // Buffered bytes may reach the disk only at fclose, so its result counts as part of the write.
    const bool closed = std::fclose(f) == 0;
    if (!w.ok || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return Fail("font: cannot write " + path);
    }
    return {};
}

// Accepts the file only if its stored key equals `key`; any mismatch, short file or absurd size is
// an error, and the caller then has to bake anew.
Result<FontAtlas> FontAtlas::Load(const std::string& path, const std::string& key) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail("font: no baked atlas at " + path);
    Reader r{f};
    FontAtlas a;
    const auto keySize = r.Get<std::uint32_t>();
    // A damaged length must not cause a huge allocation. Lengths of 4096 or more read as an empty
    // key, which then fails the comparison with a real one.
    std::string stored(keySize < 4096 ? keySize : 0, '\0');
    r.Raw(stored.data(), stored.size());
    a.width_ = r.Get<std::int32_t>();
    a.height_ = r.Get<std::int32_t>();
    a.spreadEm_ = r.Get<float>();
    // Checked before the pixels are allocated; the limit of 8192 a side caps them at 64 MiB.
    const bool sane = r.ok && stored == key && a.width_ > 0 && a.height_ > 0 && a.width_ <= 8192 &&
                      a.height_ <= 8192;
    if (sane) {
        a.pixels_.resize(size_t(a.width_) * size_t(a.height_));
        r.Raw(a.pixels_.data(), a.pixels_.size());
        const auto faces = r.Get<std::uint32_t>();
        for (std::uint32_t i = 0; i < faces && i < 16 && r.ok; ++i) {
            Face face;
            face.metrics = r.Get<FontMetrics>();
            face.ascii.resize(95);
            for (Glyph& g : face.ascii) g = GetGlyph(r);
            const auto others = r.Get<std::uint32_t>();
            // `r.ok` ends the loop at the first failed read, so a damaged count cannot keep it
            // running past the end of the file.
            for (std::uint32_t k = 0; k < others && r.ok; ++k) {
                const auto cp = r.Get<std::uint32_t>();
                face.other[cp] = GetGlyph(r);
            }
            const auto kerns = r.Get<std::uint32_t>();
            for (std::uint32_t k = 0; k < kerns && r.ok; ++k) {
                const auto pair = r.Get<std::uint32_t>();
                face.kerning[pair] = r.Get<float>();
            }
            a.fonts_.push_back(std::move(face));
        }
    }
    std::fclose(f);
    if (!sane || !r.ok || a.fonts_.empty())
        return Fail("font: the baked atlas at " + path + " is stale or damaged");
    return a;
}

// Needs at least one face; a font index out of range is clamped to the first or last. Characters
// outside the atlas give '?'. The reference points into the atlas and ends with it.
const Glyph& FontAtlas::Get(int font, std::uint32_t cp) const {
    const Face& f = fonts_[size_t(std::clamp(font, 0, int(fonts_.size()) - 1))];
    if (cp >= 32 && cp <= 126) return f.ascii[cp - 32];
    auto it = f.other.find(cp);
    if (it != f.other.end()) return it->second;
    return f.ascii['?' - 32];
}

// Kerning is kept for ASCII pairs, under the left character in the high 16 bits and the right one
// in the low: 'A' (65) before 'V' (86) is 65 * 65536 + 86 = 4259926. The result is in em units, 0
// for a pair without an entry.
float FontAtlas::Kerning(int font, std::uint32_t a, std::uint32_t b) const {
    if (a > 126 || b > 126) return 0;
    const Face& f = fonts_[size_t(std::clamp(font, 0, int(fonts_.size()) - 1))];
    auto it = f.kerning.find((a << 16) | b);
    return it == f.kerning.end() ? 0.0f : it->second;
}

const FontMetrics& FontAtlas::metrics(int font) const {
    return fonts_[size_t(std::clamp(font, 0, int(fonts_.size()) - 1))].metrics;
}

}  // namespace engine::render

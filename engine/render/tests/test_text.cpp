/*
 * Tests the text path from bytes to quads: decoding UTF-8, baking glyph distance fields into an
 * atlas, laying out lines, and saving, reloading or baking that atlas in steps. One atlas holding
 * two faces is made on first use and shared read-only, and the tests that need it stop early when
 * it is missing. The cache and stepwise tests take it as the reference their own atlas must equal,
 * while the distance-field and kerning tests run stb_truetype on the same font bytes and compare
 * with its answers. Laid-out positions have y pointing up, though atlas rows count downwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <stb_truetype.h>

#include "engine/render/FontAtlas.h"
#include "engine/render/GlyphSdf.h"
#include "engine/render/TextLayout.h"
#include "support/testing/SkipOrFailOnCi.h"

namespace engine::render {
namespace {

// One bake for the suite: baking is the slow part.
const FontAtlas* Atlas() {
    // The lambda runs once, on the first call, and its result is kept even when it is null, so a
    // missing font or a failed bake is not retried. The order of the files fixes the font indices;
    // the stepwise bake test lists them in the same order because it compares glyphs by index.
    static std::unique_ptr<FontAtlas> atlas = [] {
        std::vector<std::string> files;
        for (const char* n : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) {
            std::string p = FindFontFile("", n);
            if (!p.empty()) files.push_back(p);
        }
        // Both faces are needed, since the tests read font 0 and font 1.
        if (files.size() < 2) return std::unique_ptr<FontAtlas>();
        auto r = FontAtlas::Bake(files);
        return r ? std::make_unique<FontAtlas>(std::move(r.value())) : std::unique_ptr<FontAtlas>();
    }();
    return atlas.get();
}

// Belongs at the top of a test, before the first dereference of Atlas(), which is null when no
// atlas could be made.
#define REQUIRE_FONT() \
    if (!Atlas()) SKIP_OR_FAIL_ON_CI("DejaVu fonts not installed")

Vec4 Extent(const std::vector<GlyphQuad>& qs) {
    // Starts inside out so that the first quad replaces all four values. An empty list comes back
    // still inverted, with minimums above maximums.
    Vec4 e(1e9f, 1e9f, -1e9f, -1e9f);
    for (const auto& q : qs) {
        e.x = std::min(e.x, q.rect.x);
        e.y = std::min(e.y, q.rect.y);
        e.z = std::max(e.z, q.rect.z);
        e.w = std::max(e.w, q.rect.w);
    }
    return e;
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> expect;
    };
    // The three-byte star shows the arithmetic: E2 98 85 carries the bits 0x2, 0x18 and 0x05, and
    // 0x2000 + 0x600 + 0x5 = 0x2605. A stray byte costs one replacement and leaves the following
    // 'x' intact; a sequence cut after two bytes gives one replacement for both, not two.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\x97", {0xD7}},              // ×
        {"\xE2\x98\x85!", {0x2605, '!'}},  // ★!
        {"\xF0\x9F\x98\x80", {0x1F600}},   // four bytes
        {"\x80x", {0xFFFD, 'x'}},          // stray continuation byte
        {"\xE2\x98", {0xFFFD}},            // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string s = c.text;
        std::vector<std::uint32_t> got;
        // The loop has no step of its own: NextCodepoint moves i forward by reference. It must
        // advance on bad bytes as well, or this would never end.
        for (size_t i = 0; i < s.size();) got.push_back(NextCodepoint(s.data(), s.size(), i));
        EXPECT_EQ(got, c.expect);
    }
}

TEST(FontAtlas, BakesGlyphsWithinTheAtlas) {
    REQUIRE_FONT();
    const FontAtlas& a = *Atlas();
    EXPECT_EQ(a.fontCount(), 2);
    // The atlas holds one byte per pixel.
    EXPECT_EQ(size_t(a.width()) * size_t(a.height()), a.pixels().size());
    for (int f = 0; f < 2; ++f)
        for (std::uint32_t cp :
             {std::uint32_t('A'), std::uint32_t('g'), std::uint32_t('7'), 0xE9u, 0x2605u}) {
            const Glyph& g = a.Get(f, cp);
            SCOPED_TRACE(cp);
            ASSERT_TRUE(g.visible);
            EXPECT_GT(g.advance, 0.2f);
            for (float uv : {g.uv.x, g.uv.y, g.uv.z, g.uv.w}) {
                EXPECT_GE(uv, 0.0f);
                EXPECT_LE(uv, 1.0f);
            }
            EXPECT_LT(g.quad.x, g.quad.z);
            EXPECT_LT(g.quad.y, g.quad.w);
        }
    // Bold is wider than regular.
    EXPECT_GT(a.Get(kFontBold, 'W').advance, a.Get(kFontRegular, 'W').advance);
    // An unknown code point falls back to '?'.
    EXPECT_EQ(&a.Get(0, 0x10FFFF), &a.Get(0, '?'));
    // A space has nothing to draw but must still move the pen, hence invisible with a positive
    // advance.
    EXPECT_FALSE(a.Get(0, ' ').visible);
    EXPECT_GT(a.Get(0, ' ').advance, 0);
    // Metrics are fractions of the em, so text of size 100 has capitals about 73 units high.
    EXPECT_NEAR(a.metrics(0).capHeight, 0.73f, 0.03f);
}

TEST(TextLayout, AlignsAroundTheAnchor) {
    REQUIRE_FONT();
    struct Case {
        HAlign h;
        VAlign v;
    };
    const Case cases[] = {{HAlign::Left, VAlign::Top},
                          {HAlign::Center, VAlign::Middle},
                          {HAlign::Right, VAlign::Bottom},
                          {HAlign::Center, VAlign::Top}};
    const FontAtlas& a = *Atlas();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        TextStyle st;
        // At size 100 the tolerances below read as hundredths of an em.
        st.size = 100;
        st.hAlign = c.h;
        st.vAlign = c.v;
        std::vector<GlyphQuad> q;
        // H has a flat top and foot, so the ink meets the cap height and baseline, and the same
        // letter at both ends keeps the side bearings balanced for the centred cases.
        ASSERT_EQ(LayoutText(a, "HEH", st, q), 3);
        Vec4 e = Extent(q);
        const float tol = 12;  // distance-field padding and side bearings
        if (c.h == HAlign::Left) {
            EXPECT_NEAR(e.x, 0, tol);
        }
        if (c.h == HAlign::Right) {
            EXPECT_NEAR(e.z, 0, tol);
        }
        if (c.h == HAlign::Center) {
            EXPECT_NEAR((e.x + e.z) * 0.5f, 0, 2);
        }
        const float cap = a.metrics(0).capHeight * 100;
        const float pad = a.spreadEm() * 100;
        // Quads carry the distance-field padding above and below the capitals.
        float capTop = e.w - pad, capBottom = e.y + pad;
        EXPECT_NEAR(capTop - capBottom, cap, 3);
        if (c.v == VAlign::Middle) {
            EXPECT_NEAR((capTop + capBottom) * 0.5f, 0, 2);
        }
        if (c.v == VAlign::Top) {
            // With Top the ascent line sits on the anchor, so capitals start below it by the
            // ascent minus the cap height. An ascent of 0.93 and a cap height of 0.73 would put
            // their tops at -20.
            EXPECT_NEAR(capTop, -(a.metrics(0).ascent * 100 - cap), 3);
        }
        if (c.v == VAlign::Bottom) {
            // With Bottom the descent line sits on the anchor, which leaves the baseline, where
            // capitals stand, at minus the descent.
            EXPECT_NEAR(capBottom, -a.metrics(0).descent * 100, 3);
        }
    }
}

TEST(TextLayout, BreaksLinesAndMeasures) {
    REQUIRE_FONT();
    const FontAtlas& a = *Atlas();
    TextStyle st;
    st.size = 50;
    std::vector<GlyphQuad> one, two;
    LayoutText(a, "AB", st, one);
    LayoutText(a, "AB\nAB", st, two);
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(two.size(), 4u);
    // Quads 0 and 2 are the A of the first and second line. Being the same letter, they differ in
    // y by exactly the line step, which is positive because the second line is lower and y points
    // up.
    float step = two[0].rect.y - two[2].rect.y;
    EXPECT_NEAR(step, a.metrics(0).lineHeight() * 50, 0.5f);
    // Two lines centred: the first sits half a line above the single-line position.
    EXPECT_NEAR(two[0].rect.y - one[0].rect.y, step * 0.5f, 0.5f);
    Vec2 m1 = MeasureText(a, "AB", st), m2 = MeasureText(a, "AB\nABAB", st);
    // The widest line sets the width, and ABAB is about twice AB. The factor is 1.8 rather than 2
    // to leave room for kerning between B and A.
    EXPECT_GT(m2.x, m1.x * 1.8f);
    EXPECT_NEAR(m2.y - m1.y, step, 0.5f);
    // Spaces and empty lines add no quads but move the pen.
    std::vector<GlyphQuad> spaced;
    LayoutText(a, "A  B", st, spaced);
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_GT(spaced[1].rect.x - spaced[0].rect.x, one[1].rect.x - one[0].rect.x);
    std::vector<GlyphQuad> none;
    EXPECT_EQ(LayoutText(a, "", st, none), 0);
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {
// A kept atlas reads back as baked, and only for the files it was baked from:
// a start loads it instead of baking, and never a stale or damaged one.
TEST(FontAtlasCache, RoundTripsAndRefusesAStaleOrDamagedFile) {
    REQUIRE_FONT();
    const FontAtlas& baked = *Atlas();
    const std::string path =
        ::testing::TempDir() + "carpark-atlas-test-" + std::to_string(getpid()) + ".bin";
    // The key is stored with the atlas and has to be given again on loading; below, the same
    // intact file is refused under another key.
    ASSERT_TRUE(baked.Save(path, "key-1").ok());
    auto loaded = FontAtlas::Load(path, "key-1");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const FontAtlas& a = loaded.value();
    EXPECT_EQ(a.pixels(), baked.pixels());
    EXPECT_EQ(a.width(), baked.width());
    EXPECT_EQ(a.fontCount(), baked.fontCount());
    for (int font = 0; font < baked.fontCount(); ++font) {
        for (std::uint32_t cp : {std::uint32_t('A'), std::uint32_t('g'), 0x2605u}) {
            EXPECT_EQ(a.Get(font, cp).uv, baked.Get(font, cp).uv) << cp;
            EXPECT_EQ(a.Get(font, cp).advance, baked.Get(font, cp).advance) << cp;
        }
        EXPECT_EQ(a.Kerning(font, 'A', 'V'), baked.Kerning(font, 'A', 'V'));
        EXPECT_EQ(a.metrics(font).ascent, baked.metrics(font).ascent);
    }
    EXPECT_FALSE(FontAtlas::Load(path, "key-2").ok()) << "baked from other files";
    // Cut short, as a full disk would leave it.
    std::FILE* cut = std::fopen(path.c_str(), "rb");
    // Keeps at most the first 4096 bytes. Reopening with "wb" empties the file, so only this head
    // is written back. It destroys the good copy, so the checks that need an intact file come
    // first.
    std::vector<char> head(4096);
    head.resize(std::fread(head.data(), 1, head.size(), cut));
    std::fclose(cut);
    cut = std::fopen(path.c_str(), "wb");
    std::fwrite(head.data(), 1, head.size(), cut);
    std::fclose(cut);
    EXPECT_FALSE(FontAtlas::Load(path, "key-1").ok()) << "a damaged file";
    std::remove(path.c_str());
}
}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {
// The quick distance field is stb's, byte for byte, for every glyph the game
// bakes in both faces, at the game's settings and at a small coarse one.
TEST(GlyphSdf, MatchesStbOnEveryBakedGlyph) {
    REQUIRE_FONT();
    for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) {
        std::FILE* f = std::fopen(FindFontFile("", name).c_str(), "rb");
        ASSERT_TRUE(f);
        std::vector<unsigned char> ttf(1 << 20);
        // Shrinks the buffer to the bytes read. stb keeps a pointer into it rather than a copy, so
        // it must neither move nor be freed while info is in use.
        ttf.resize(std::fread(ttf.data(), 1, ttf.size(), f));
        std::fclose(f);
        stbtt_fontinfo info;
        ASSERT_TRUE(stbtt_InitFont(&info, ttf.data(), 0));
        struct Setting {
            float pixels;
            int spread;
        };
        for (Setting s : {Setting{44, 6}, Setting{13, 2}}) {
            const float scale = stbtt_ScaleForMappingEmToPixels(&info, s.pixels);
            // Chosen so that the value falls from 128 on the outline to 0 at the spread distance
            // outside. With a spread of 2 it is 64 per pixel: 128 on the edge, 64 one pixel out, 0
            // at two.
            const float distScale = 128.0f / float(s.spread);
            // Counts real comparisons, so the test cannot pass by skipping every code point.
            int compared = 0;
            // Latin with its accents, arrows, shapes and symbols: the screens' own.
            for (std::uint32_t cp = 32; cp < 0x27C0; cp = cp == 0x17F    ? 0x2190
                                                          : cp == 0x21FF ? 0x25A0
                                                                         : cp + 1) {
                // The code points run from 32 to 0x17F, jump to 0x2190 to 0x21FF, then to 0x25A0
                // to 0x27BF. Glyph 0 means the font has no glyph for the code point.
                const int glyph = stbtt_FindGlyphIndex(&info, int(cp));
                if (glyph == 0) continue;
                int w0 = 0, h0 = 0, x0 = 0, y0 = 0, w1 = 0, h1 = 0, x1 = 0, y1 = 0;
                unsigned char* want = stbtt_GetGlyphSDF(&info, scale, glyph, s.spread, 128,
                                                        distScale, &w0, &h0, &x0, &y0);
                unsigned char* got =
                    GlyphSdf(info, scale, glyph, s.spread, 128, distScale, &w1, &h1, &x1, &y1);
                // A glyph without an outline, such as the space, has no field: stb returns null
                // and GlyphSdf must do the same.
                ASSERT_EQ(want == nullptr, got == nullptr) << name << " U+" << std::hex << cp;
                if (want) {
                    // Size and offset must agree before the bytes are compared, and a mismatch
                    // ends the test here.
                    ASSERT_EQ(std::vector<int>({w0, h0, x0, y0}),
                              std::vector<int>({w1, h1, x1, y1}));
                    const std::vector<unsigned char> a(want, want + w0 * h0), b(got, got + w1 * h1);
                    EXPECT_EQ(a, b)
                        << name << " U+" << std::hex << cp << " at " << s.pixels << " px";
                    ++compared;
                }
                stbtt_FreeSDF(want, nullptr);
                // Freed through stb as well, so GlyphSdf has to allocate its result in a way that
                // stbtt_FreeSDF can release.
                stbtt_FreeSDF(got, nullptr);
            }
            EXPECT_GT(compared, 500) << name;
        }
    }
}
}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {
// A glyph's field in the atlas, row by row (its uv rectangle).
std::vector<std::uint8_t> GlyphPixels(const FontAtlas& a, const Glyph& g) {
    // Turns texture coordinates back into whole pixels. Rounding matters: a plain cast would lose
    // a pixel whenever the product lands just below the integer.
    const int x0 = int(std::lround(g.uv.x * float(a.width())));
    const int x1 = int(std::lround(g.uv.z * float(a.width())));
    // The rows come from w first and y second, because w belongs to the glyph's top edge and the
    // atlas counts rows downwards.
    const int y0 = int(std::lround(g.uv.w * float(a.height())));
    const int y1 = int(std::lround(g.uv.y * float(a.height())));
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y1; ++y)
        out.insert(out.end(), a.pixels().begin() + y * a.width() + x0,
                   a.pixels().begin() + y * a.width() + x1);
    return out;
}

// The page's bake in steps: the layout at once, a text's glyphs first (and
// only those: the rest still 0, nothing half-drawn), the rest in slices, and
// in the end the one-shot bake's atlas byte for byte.
TEST(FontBake, BakesATextFirstThenTheRestToTheSameAtlas) {
    REQUIRE_FONT();
    const FontAtlas& whole = *Atlas();
    std::vector<std::string> files;
    for (const char* n : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"})
        files.push_back(FindFontFile("", n));
    // The bake draws into this atlas, so it is declared first and outlives the bake object.
    FontAtlas a;
    auto started = FontBake::Start(files, a);
    ASSERT_TRUE(started.ok()) << started.error();
    FontBake& bake = *started.value();
    ASSERT_EQ(a.width(), whole.width());
    ASSERT_EQ(a.height(), whole.height());
    EXPECT_TRUE(std::all_of(a.pixels().begin(), a.pixels().end(), [](auto p) { return p == 0; }));
    for (int f = 0; f < 2; ++f)
        for (std::uint32_t cp : {std::uint32_t('L'), std::uint32_t('g'), 0x2605u, 0x10FFFFu}) {
            // Positions and advances are final before any pixel is drawn, so text laid out now
            // stays valid as the glyphs fill in. 0x10FFFF checks that the fallback glyph is in
            // place too.
            EXPECT_EQ(a.Get(f, cp).uv, whole.Get(f, cp).uv) << cp;
            EXPECT_EQ(a.Get(f, cp).quad, whole.Get(f, cp).quad) << cp;
            EXPECT_EQ(a.Get(f, cp).advance, whole.Get(f, cp).advance) << cp;
        }
    EXPECT_EQ(a.Kerning(kFontBold, 'A', 'V'), whole.Kerning(kFontBold, 'A', 'V'));

    bake.BakeText(kFontBold, "LOADING...\xE2\x98\x85\xF0\x9F\x98\x80");  // ★, and one shown as '?'
    const auto rows = bake.TakeChangedRows();
    // The changed rows form a half-open range, so equal ends mean that nothing changed.
    EXPECT_LT(rows.first, rows.second);
    EXPECT_EQ(bake.TakeChangedRows().first, bake.TakeChangedRows().second) << "taken once";
    for (std::uint32_t cp : {std::uint32_t('L'), std::uint32_t('O'), std::uint32_t('A'),
                             std::uint32_t('D'), std::uint32_t('I'), std::uint32_t('N'),
                             std::uint32_t('G'), std::uint32_t('.'), 0x2605u, std::uint32_t('?')})
        EXPECT_EQ(GlyphPixels(a, a.Get(kFontBold, cp)),
                  GlyphPixels(whole, whole.Get(kFontBold, cp)))
            << cp;
    // Z is not in the text, and L is in it but was asked for in bold only, so both fields must
    // still be blank.
    for (auto [font, cp] : {std::pair{kFontBold, 'Z'}, std::pair{kFontRegular, 'L'}}) {
        const auto px = GlyphPixels(a, a.Get(font, std::uint32_t(cp)));
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](auto p) { return p == 0; })) << cp;
    }
    EXPECT_FALSE(bake.done());

    int steps = 0;
    while (!bake.Step(0.5)) ++steps;
    // The call that returns true is not counted, so more than 3 steps means at least five calls.
    EXPECT_GT(steps, 3) << "slices, not one go";
    EXPECT_TRUE(bake.done());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole atlases.
    EXPECT_TRUE(a.pixels() == whole.pixels());
}
}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {
// A font without GPOS (the page's cut-down ones) kerns from its 'kern' table,
// read once: every ASCII pair as stb's own lookup gives it.
TEST(FontBake, KernsAFontWithoutGposAsStbDoes) {
    REQUIRE_FONT();
    std::FILE* f = std::fopen(FindFontFile("", "DejaVuSans.ttf").c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<unsigned char> ttf(1 << 21);
    ttf.resize(std::fread(ttf.data(), 1, ttf.size(), f));
    std::fclose(f);
    // Its GPOS table renamed out of stb's sight.
    const int tables = ttf[4] << 8 | ttf[5];
    // Records that the tag was found; otherwise a font that never had the table would go
    // unnoticed.
    bool renamed = false;
    for (int t = 0; t < tables; ++t) {
        // A TrueType file opens with a 12-byte header whose bytes 4 and 5 hold the table count,
        // high byte first. Records of 16 bytes follow, each starting with its four-letter tag, so
        // record 2 begins at byte 44.
        unsigned char* tag = &ttf[size_t(12 + 16 * t)];
        if (std::equal(tag, tag + 4, "GPOS")) tag[0] = 'Z', renamed = true;
    }
    ASSERT_TRUE(renamed);
    // The bake takes file paths, so the altered bytes go through a temporary file. The process id
    // keeps runs at the same time from sharing it.
    const std::string path =
        ::testing::TempDir() + "carpark-kern-" + std::to_string(getpid()) + ".ttf";
    f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(ttf.data(), 1, ttf.size(), f);
    std::fclose(f);
    FontAtlas a;
    auto bake = FontBake::Start({path}, a);
    // Removed before the assertions, so an early exit leaves no file behind. The kerning read
    // below therefore comes from what the atlas already holds.
    std::remove(path.c_str());
    ASSERT_TRUE(bake.ok()) << bake.error();
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, ttf.data(), 0));
    // With no GPOS offset, stb's pair lookup falls back to the 'kern' table, which is the path to
    // compare with.
    ASSERT_EQ(info.gpos, 0);
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, FontAtlasConfig{}.bakePixels);
    // scale turns font units into pixels at the bake size and em turns pixels into ems, so the
    // bake size cancels out: -100 units in a font of 2048 units per em comes to about -0.049. The
    // comparison below is exact, so even the order of the multiplications can matter.
    const float em = 1.0f / FontAtlasConfig{}.bakePixels;
    int kerned = 0;
    for (std::uint32_t x = 32; x <= 126; ++x)
        for (std::uint32_t y = 32; y <= 126; ++y) {
            const int k = stbtt_GetCodepointKernAdvance(&info, int(x), int(y));
            kerned += k != 0;
            EXPECT_EQ(a.Kerning(0, x, y), float(k) * scale * em) << char(x) << char(y);
        }
    // Of the 95 * 95 = 9025 pairs most could be zero on both sides, so this makes sure that enough
    // of them really kern.
    EXPECT_GT(kerned, 100);
}
}  // namespace
}  // namespace engine::render

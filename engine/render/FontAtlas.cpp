/*
 * Bakes fonts into one distance-field texture, stores the result in a cache file and answers
 * glyph, kerning and metrics lookups from it. Bake measures the glyphs of all faces first, then
 * packs them together, copies their pixels and sorts the glyphs into their faces. Save and Load
 * walk the same fields in the same order, since the file carries no tags; a change to one needs
 * the same change in the other.
 */
#include "engine/render/FontAtlas.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::render {

namespace {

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
    for (std::uint32_t c = 0xA1; c <= 0xFF; ++c) cps.push_back(c);
    for (std::uint32_t c : {0x2022u, 0x2026u, 0x2190u, 0x2192u, 0x21BBu, 0x2699u, 0x2605u, 0x25B6u,
                            0x2713u, 0x2764u, 0x221Eu, 0x20ACu, 0x2019u, 0x201Cu, 0x201Du, 0xFFFDu})
        cps.push_back(c);
    return cps;
}

// A glyph on its way from measuring to packing; x and y stay 0 until the packer places it. A null
// sdf means there is nothing to draw, as for a space.
struct Pending {
    int face;
    std::uint32_t cp;
    Glyph glyph;
    unsigned char* sdf = nullptr;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    int x = 0, y = 0;
};

// Frees the distance fields still held when baking stops early.
struct PendingList {
    std::vector<Pending> items;
    ~PendingList() {
        for (auto& p : items)
            if (p.sdf) stbtt_FreeSDF(p.sdf, nullptr);
    }
};

}  // namespace

// The first folder where the file opens wins: the caller's directory, then the environment
// variable, then the system folders. Subfolders are not searched.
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

// Needs i < n on entry. At least one byte is consumed per call, so a loop over damaged text still
// ends.
std::uint32_t NextCodepoint(const char* s, size_t n, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The shift keeps just the payload bits of the lead byte. For E2 82 AC, extra is 2 and the
    // mask 0x0F, giving 2, then 0x82, then 0x20AC, the euro sign.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts on it and a valid character
        // after a cut-off sequence survives.
        if (i >= n || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

Result<FontAtlas> FontAtlas::Bake(const std::vector<std::string>& files,
                                  const FontAtlasConfig& cfg) {
    if (files.empty()) return Fail("font: no font files given");
    FontAtlas atlas;
    PendingList pendingList;
    std::vector<Pending>& pending = pendingList.items;
    const std::vector<std::uint32_t> cps = BakedCodepoints();
    // An edge is stored as 128, and each pixel of distance changes that by 128 / spread. With
    // spread 6 that is about 21.3, so values reach 0 six pixels outside.
    const float onedge = 128.0f, distScale = onedge / float(cfg.spread);

    for (size_t fi = 0; fi < files.size(); ++fi) {
        std::vector<unsigned char> data;
        if (!ReadFile(files[fi], data)) return Fail("font: cannot read " + files[fi]);
        stbtt_fontinfo info;
        if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
            return Fail("font: not a TrueType font: " + files[fi]);
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, cfg.bakePixels);
        // scale maps font units to atlas pixels and em maps pixels back to ems, so scale * em is
        // one over the font's units per em. With 2048 units per em, an advance of 1024 becomes
        // 0.5.
        const float em = 1.0f / cfg.bakePixels;  // atlas pixels -> em units

        Face face;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        face.metrics.ascent = float(asc) * scale * em;
        face.metrics.descent = float(desc) * scale * em;
        face.metrics.lineGap = float(gap) * scale * em;
        int x0, y0, x1, y1;
        if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1))
            face.metrics.capHeight = float(y1) * scale * em;
        face.ascii.resize(95);

        for (std::uint32_t cp : cps) {
            // Missing glyphs are left out of the atlas; space passes even without a glyph so that
            // its advance is recorded.
            if (cp != ' ' && stbtt_FindGlyphIndex(&info, int(cp)) == 0) continue;
            Pending p{int(fi), cp, {}};
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&info, int(cp), &adv, &lsb);
            p.glyph.advance = float(adv) * scale * em;
            p.sdf = stbtt_GetCodepointSDF(&info, scale, int(cp), cfg.spread,
                                          static_cast<unsigned char>(onedge), distScale, &p.w, &p.h,
                                          &p.xoff, &p.yoff);
            if (p.sdf) {
                p.glyph.visible = true;
                // stb_truetype measures y downwards from the baseline, glyph quads upwards, hence
                // the signs. At 44 pixels per em, yoff -38 and h 44 give a bottom of -6/44 and a
                // top of 38/44.
                p.glyph.quad = Vec4(float(p.xoff) * em, -float(p.yoff + p.h) * em,
                                    float(p.xoff + p.w) * em, -float(p.yoff) * em);
            }
            pending.push_back(p);
        }
        for (std::uint32_t a = 32; a <= 126; ++a)
            for (std::uint32_t b = 32; b <= 126; ++b)
                if (int k = stbtt_GetCodepointKernAdvance(&info, int(a), int(b)))
                    face.kerning[(a << 16) | b] = float(k) * scale * em;
        atlas.fonts_.push_back(std::move(face));
    }

    // Shelf packing, tallest first.
    std::vector<Pending*> order;
    // order points into pending, which must not grow from here on or the pointers would dangle.
    for (auto& p : pending)
        if (p.sdf) order.push_back(&p);
    std::sort(order.begin(), order.end(),
              [](const Pending* a, const Pending* b) { return a->h > b->h; });
    const int W = cfg.atlasWidth;
    int x = 1, y = 1, shelf = 0;
    for (Pending* p : order) {
        // One empty pixel stays between neighbours. With W 1024 and x 1000, a glyph 30 wide needs
        // 1031 and opens a new shelf.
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
    int H = 64;
    while (H < y + shelf + 1) H *= 2;
    atlas.width_ = W;
    atlas.height_ = H;
    atlas.pixels_.assign(size_t(W) * size_t(H), 0);
    atlas.spreadEm_ = float(cfg.spread) / cfg.bakePixels;

    for (auto& p : pending) {
        if (p.sdf) {
            for (int r = 0; r < p.h; ++r)
                std::copy_n(p.sdf + size_t(r) * size_t(p.w), size_t(p.w),
                            atlas.pixels_.begin() +
                                std::ptrdiff_t(size_t(p.y + r) * size_t(W) + size_t(p.x)));
            stbtt_FreeSDF(p.sdf, nullptr);
            p.sdf = nullptr;
            // Atlas rows run top to bottom: the glyph's top edge is at row p.y.
            p.glyph.uv = Vec4(float(p.x) / float(W), float(p.y + p.h) / float(H),
                              float(p.x + p.w) / float(W), float(p.y) / float(H));
        }
        Face& face = atlas.fonts_[size_t(p.face)];
        if (p.cp >= 32 && p.cp <= 126)
            face.ascii[p.cp - 32] = p.glyph;
        else
            face.other[p.cp] = p.glyph;
    }
    return atlas;
}

namespace {
// A flat little-endian dump: what one machine wrote, the same machine reads.
struct Writer {
    std::FILE* f;
    // Once false it stays false and later writes are skipped, so Save checks it a single time at
    // the end.
    bool ok = true;
    void Raw(const void* p, size_t n) { ok = ok && std::fwrite(p, 1, n, f) == n; }
    template <typename T>
    void Put(const T& v) {
        Raw(&v, sizeof v);
    }
};
struct Reader {
    std::FILE* f;
    // After the first short read later reads are skipped and Get returns zeroed values, so the
    // loops in Load end there, whatever the stored counts say.
    bool ok = true;
    void Raw(void* p, size_t n) { ok = ok && std::fread(p, 1, n, f) == n; }
    template <typename T>
    T Get() {
        T v{};
        Raw(&v, sizeof v);
        return v;
    }
};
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

// Returns an empty key when a file cannot be examined. The leading text has to change whenever the
// layout written by Save does, or older files would still match. Default settings append
// "|44.000000:6:1024".
std::string FontAtlas::CacheKey(const std::vector<std::string>& files, const FontAtlasConfig& cfg) {
    std::string key = "carpark-font-atlas-1";
    for (const std::string& f : files) {
        struct stat st {};
        if (stat(f.c_str(), &st) != 0) return "";
        key += "|" + f + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtime);
    }
    key += "|" + std::to_string(cfg.bakePixels) + ":" + std::to_string(cfg.spread) + ":" +
           std::to_string(cfg.atlasWidth);
    return key;
}

// Writes to a temporary name and renames it when complete, so path never holds a half-written
// atlas.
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
    // Buffered data may only reach the disk at fclose, so its result counts as a write result; the
    // rename happens just when both are good.
    const bool closed = std::fclose(f) == 0;
    if (!w.ok || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return Fail("font: cannot write " + path);
    }
    return {};
}

Result<FontAtlas> FontAtlas::Load(const std::string& path, const std::string& key) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail("font: no baked atlas at " + path);
    Reader r{f};
    FontAtlas a;
    const auto keySize = r.Get<std::uint32_t>();
    // A length of 4096 or more is read as no text at all, so a damaged count cannot cause a huge
    // allocation.
    std::string stored(keySize < 4096 ? keySize : 0, '\0');
    r.Raw(stored.data(), stored.size());
    a.width_ = r.Get<std::int32_t>();
    a.height_ = r.Get<std::int32_t>();
    a.spreadEm_ = r.Get<float>();
    // Checked before the pixels are allocated; the 8192 limits cap that buffer at 64 MiB.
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
            for (std::uint32_t k = 0; k < others && r.ok; ++k) {
                // Read into a variable first: in a single assignment C++17 would evaluate the
                // glyph on the right before the key on the left.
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

// Needs at least one face, which Bake and Load guarantee on success. The reference points into the
// atlas and lives as long as its faces do.
const Glyph& FontAtlas::Get(int font, std::uint32_t cp) const {
    const Face& f = fonts_[size_t(std::clamp(font, 0, int(fonts_.size()) - 1))];
    if (cp >= 32 && cp <= 126) return f.ascii[cp - 32];
    auto it = f.other.find(cp);
    if (it != f.other.end()) return it->second;
    return f.ascii['?' - 32];
}

// Beyond ASCII there is no kerning data; rejecting larger values also keeps b from spilling into
// the half of the key that holds a.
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

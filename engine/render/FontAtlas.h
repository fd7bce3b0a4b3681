#pragma once
// Fonts baked once into one signed-distance-field atlas (stb_truetype), so one
// texture draws crisp text at any size, in the world and in the UI. No GL here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine::render {

struct Glyph {
    float advance = 0;  // em units
    Vec4 quad{0};       // x0, y0 (bottom), x1, y1 (top) in em units from the pen, y up
    Vec4 uv{0};         // u0, v at y0, u1, v at y1
    bool visible = false;
};

struct FontMetrics {
    float ascent = 0.8f;  // em units, above the baseline
    float descent = -0.2f;
    float lineGap = 0;
    float capHeight = 0.73f;
    float lineHeight() const { return ascent - descent + lineGap; }
};

struct FontAtlasConfig {
    /// Em size of the baked glyphs in atlas pixels.
    float bakePixels = 44;
    /// Distance field reach on each side of an edge, in atlas pixels.
    int spread = 6;
    int atlasWidth = 1024;
};

/// Font faces the renderer knows: the first is the default.
enum FontFace : int { kFontBold = 0, kFontRegular = 1 };

class FontAtlas {
  public:
    /// Bakes every font file (one face each) into one atlas.
    static Result<FontAtlas> Bake(const std::vector<std::string>& fontFiles,
                                  const FontAtlasConfig& config = {});
    /// Baking costs more than the rest of a start put together, so a baked atlas is
    /// kept in a file. `key` names what it was baked from (Load refuses another).
    Result<void> Save(const std::string& path, const std::string& key) const;
    static Result<FontAtlas> Load(const std::string& path, const std::string& key);
    /// What an atlas of these files and settings is keyed by: the files' paths,
    /// sizes and modification times (on the page a hash of their bytes), the
    /// settings and the format's version.
    static std::string CacheKey(const std::vector<std::string>& fontFiles,
                                const FontAtlasConfig& config = {});

    int fontCount() const { return int(fonts_.size()); }
    /// The glyph of a code point; a missing one gives '?'. Font indices are clamped.
    const Glyph& Get(int font, std::uint32_t codepoint) const;
    float Kerning(int font, std::uint32_t a, std::uint32_t b) const;
    const FontMetrics& metrics(int font) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// Distance-field spread in em units (the shader's edge softness scale).
    float spreadEm() const { return spreadEm_; }

  private:
    friend class FontBake;
    struct Face {
        FontMetrics metrics;
        std::vector<Glyph> ascii;  // 32..126
        std::unordered_map<std::uint32_t, Glyph> other;
        std::unordered_map<std::uint32_t, float> kerning;  // (a << 16 | b) for ASCII pairs
    };
    std::vector<Face> fonts_;
    int width_ = 0, height_ = 0;
    float spreadEm_ = 0;
    std::vector<std::uint8_t> pixels_;
};

/// A bake in steps, for a start that must not wait for all of it: every
/// glyph's place, advance and kerning are settled by Start (the atlas answers
/// Get, Kerning and metrics at once, its pixels still 0: nothing drawn, no
/// garbage), and the distance fields are filled in afterwards, any glyph first.
/// Once done the atlas is Bake's, byte for byte. The bake writes into the
/// atlas it was started on, which must outlive it.
class FontBake {
  public:
    static Result<std::unique_ptr<FontBake>> Start(const std::vector<std::string>& fontFiles,
                                                   FontAtlas& into,
                                                   const FontAtlasConfig& config = {});
    ~FontBake();
    FontBake(const FontBake&) = delete;
    FontBake& operator=(const FontBake&) = delete;

    /// Bakes what `text` shows in `font` (for each code point the glyph Get
    /// gives) that is not baked yet.
    void BakeText(int font, std::string_view text);
    /// Bakes the rest in order until `budgetMs` has passed (at least one glyph).
    /// True once every glyph is baked.
    bool Step(double budgetMs);
    void Finish() { Step(1e300); }
    bool done() const { return left_ == 0; }
    /// The atlas rows written since the last call, [first, end); first == end when none.
    std::pair<int, int> TakeChangedRows();

  private:
    struct Source;
    struct Item;
    FontBake() = default;
    void BakeItem(size_t index);
    FontAtlas* atlas_ = nullptr;
    FontAtlasConfig config_;
    std::vector<std::unique_ptr<Source>> sources_;  // one a face: its file's bytes and stb's view
    std::vector<Item> items_;                       // in Bake's order
    std::vector<std::unordered_map<std::uint32_t, int>> index_;  // per face: code point -> item
    size_t next_ = 0, left_ = 0;
    int changedFirst_ = 0, changedEnd_ = 0;
};

/// Finds a font file by name in `directory` (if given), $CARPARK_FONT_DIR and
/// the usual system font folders; "" when none has it.
std::string FindFontFile(const std::string& directory, const std::string& fileName);

/// Decodes one UTF-8 code point at `i` and advances `i`; bad bytes give U+FFFD.
std::uint32_t NextCodepoint(const char* text, size_t length, size_t& i);

}  // namespace engine::render

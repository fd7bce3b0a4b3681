#pragma once
// Fonts baked once into one signed-distance-field atlas (stb_truetype), so one
// texture draws crisp text at any size, in the world and in the UI. No GL here.
#include <cstdint>
#include <string>
#include <unordered_map>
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
    /// sizes and modification times, the settings and the format's version.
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

/// Finds a font file by name in `directory` (if given), $CARPARK_FONT_DIR and
/// the usual system font folders; "" when none has it.
std::string FindFontFile(const std::string& directory, const std::string& fileName);

/// Decodes one UTF-8 code point at `i` and advances `i`; bad bytes give U+FFFD.
std::uint32_t NextCodepoint(const char* text, size_t length, size_t& i);

}  // namespace engine::render

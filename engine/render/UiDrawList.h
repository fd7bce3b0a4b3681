#pragma once
// Screen-space drawing: rounded rectangles (with fill amount) and text, in
// framebuffer pixels with the origin at the top-left, drawn in the order they
// were added. The UI layer fills one per frame; the renderer draws it on top.
// Text bytes live in one reused arena, so a steady frame allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FrameHash.h"
#include "engine/render/TextLayout.h"

namespace engine::render {

enum class UiFill : int { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

struct UiRect {
    /// x, y (top-left), width, height in pixels.
    Vec4 rect{0};
    Vec4 color{1};  // rgb, alpha
    /// Corner radius in pixels (clamped to half the short side).
    float radius = 0;
    float fillAmount = 1;
    /// Horizontal fills from the left, vertical from the bottom, radial
    /// clockwise from the top.
    UiFill fill = UiFill::None;
    /// Radians, counter-clockwise on screen, about the rect's centre.
    float rotation = 0;
};

struct UiTextStyle {
    /// The box the text is aligned in: x, y (top-left), width, height in pixels.
    Vec4 rect{0};
    Vec4 color{1};
    /// Em size in pixels.
    float size = 32;
    int font = kFontBold;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    /// Scale the text down when its widest line would overflow the rect.
    bool shrinkToFit = true;
    /// Break lines at spaces to keep within the rect's width (before shrinking).
    bool wrap = false;
};

class UiDrawList {
  public:
    /// A Dim is a rect after which the scene's above-dim objects are drawn again.
    enum class Kind { Rect, Text, Dim };
    struct Command {
        Kind kind;
        int index;
    };
    struct TextItem {
        UiTextStyle style;
        size_t offset;
        size_t length;
    };

    void Clear() {
        commands_.clear();
        rects_.clear();
        texts_.clear();
        arena_.clear();
    }
    void AddRect(const UiRect& r) {
        commands_.push_back({Kind::Rect, int(rects_.size())});
        rects_.push_back(r);
    }
    void AddDim(const UiRect& r) {
        commands_.push_back({Kind::Dim, int(rects_.size())});
        rects_.push_back(r);
    }
    void AddText(std::string_view text, const UiTextStyle& style) {
        if (text.empty()) return;
        commands_.push_back({Kind::Text, int(texts_.size())});
        texts_.push_back({style, arena_.size(), text.size()});
        arena_.append(text.data(), text.size());
    }

    const std::vector<Command>& commands() const { return commands_; }
    const UiRect& rect(int i) const { return rects_[size_t(i)]; }
    const TextItem& textItem(int i) const { return texts_[size_t(i)]; }
    std::string_view text(int i) const {
        const TextItem& t = texts_[size_t(i)];
        return std::string_view(arena_).substr(t.offset, t.length);
    }
    bool empty() const { return commands_.empty(); }
    /// Adds everything the list draws to `h` (fields one by one: a style has padding).
    void HashInto(FrameHash& h) const {
        h.List(commands_);
        h.List(rects_);
        for (const TextItem& t : texts_) {
            const UiTextStyle& s = t.style;
            h.Bytes(&s.rect, sizeof s.rect);
            h.Bytes(&s.color, sizeof s.color);
            h.Bytes(&s.size, sizeof s.size);
            h.Mix(std::uint64_t(s.font) << 32 | std::uint64_t(s.hAlign) << 16 |
                  std::uint64_t(s.vAlign) << 8 | std::uint64_t(s.shrinkToFit) | std::uint64_t(s.wrap) << 1);
            h.Mix(std::uint64_t(t.offset) << 32 | std::uint64_t(t.length));
        }
        h.Bytes(arena_.data(), arena_.size());
    }

  private:
    std::vector<Command> commands_;
    std::vector<UiRect> rects_;
    std::vector<TextItem> texts_;
    std::string arena_;
};

}  // namespace engine::render

#pragma once
// The root of a UI tree. Canvas space has its origin at the top-left, y down,
// and is measured in reference pixels: at least 1080 wide and 1920 tall, and
// of the screen's shape, so a 9:19.5 phone gets a taller canvas (1080 x 2340)
// and a wide window a wider one; the UISystem maps it onto the whole screen. Canvases draw in sortOrder (higher on
// top); within a canvas, later objects in depth-first hierarchy order draw on
// top of earlier ones. A Canvas inside another canvas's tree is drawn as part
// of the outer one and its sortOrder is ignored.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class UISystem;

class Canvas : public Component {
  public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    /// The whole canvas in canvas space: the current engine's canvas size (the
    /// reference 1080 x 1920 without an engine).
    static Rect ReferenceRect();

    Canvas();
    ~Canvas() override;

    int sortOrder = 0;

    /// Creation order, which breaks sortOrder ties (older first).
    std::uint64_t serial() const { return serial_; }
    /// True if no ancestor holds a Canvas: this one decides its own draw order.
    bool isRoot() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class UISystem;
    void Leave();

    UISystem* system_ = nullptr;
    std::uint64_t serial_;
};

}  // namespace engine

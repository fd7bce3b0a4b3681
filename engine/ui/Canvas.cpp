/*
 * Ties a canvas to the current engine's UISystem while it is enabled. UISystem::Add sets system_,
 * and Remove or the system's own destructor clears it, so Leave can run from several teardown
 * paths in turn.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
std::uint64_t g_nextSerial = 0;
}

Rect Canvas::ReferenceRect() {
    if (!Engine::HasCurrent()) return {0, 0, kReferenceWidth, kReferenceHeight};
    const Vec2 size = Engine::Current().ui().canvasSize();
    return {0, 0, size.x, size.y};
}

Canvas::Canvas() : serial_(g_nextSerial++) {}

Canvas::~Canvas() {
    Leave();
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    // UISystem::Add asserts that the canvas is not registered yet.
    if (!system_) Engine::Current().ui().Add(this);
}

void Canvas::OnDisable() {
    Leave();
}

// Scene teardown calls OnDestroy without OnDisable.
void Canvas::OnDestroy() {
    Leave();
}

void Canvas::Leave() {
    if (system_) system_->Remove(this);
}

}  // namespace engine

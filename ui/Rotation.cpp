/*
 * Adds a small turn to the local rotation each frame: at speed 100, a deltaTime of 0.02 gives 2
 * degrees.
 */
#include "ui/Rotation.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

void Rotation::Update() {
    const float step = m_Speed * engine::Engine::Current().time().deltaTime;
    engine::Quat q = transform()->localRotation();
    // Multiplied on the right, so each turn is about the already turned axis.
    if (isRotateX) q = q * engine::AngleAxis(step, engine::kRight);
    if (isRotateY) q = q * engine::AngleAxis(step, engine::kUp);
    if (isRotateZ) q = q * engine::AngleAxis(step, engine::kForward);
    transform()->SetLocalRotation(q);
}

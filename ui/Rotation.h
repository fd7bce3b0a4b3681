#pragma once
// A spinning decoration: turns its object about its own axes every frame.
#include "engine/core/Component.h"

class Rotation : public engine::Component {
  public:
    // Set by the template that carries it, never written in play.
    /// Degrees per second.
    float m_Speed = 100;
    bool isRotateX = false;
    bool isRotateY = false;
    bool isRotateZ = false;

    /// Turns by m_Speed x the frame's game-time duration about each flagged
    /// local axis, x then y then z.
    void Update() override;
};

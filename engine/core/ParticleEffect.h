#pragma once
// A particle effect: Play starts it (the renderer animates it from the time it
// started), Stop ends it. Headless it is state only.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ParticleEffect : public Component {
  public:
    ParticleEffect() : Component(DrawKind::Particles) {}
    /// How the renderer draws it: "smoke", "confetti", "tap", "collide", ...
    std::string style = "smoke";
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Game time at which the last Play happened.
    double startTime() const { return startTime_; }
    int playCount() const { return playCount_; }

  private:
    bool playing_ = false;
    double startTime_ = 0;
    int playCount_ = 0;
};

}  // namespace engine

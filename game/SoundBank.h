#pragma once
// The game's sound effects and music, synthesised at start: short, soft
// tones shaped by an envelope, so the game needs no sound files.
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"

class SoundBank {
  public:
    SoundBank();
    /// The clip of that name ("carTap", "coin", "motor", "music", ...), or null.
    const engine::AudioClip* Get(const std::string& name) const;

  private:
    std::map<std::string, engine::AudioClip> clips_;
};

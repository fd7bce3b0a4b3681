#pragma once
// The game's sound effects and music, synthesised in code so the game needs
// no sound files: each clip has a character of its own (a wooden tick for a
// tap, a thud for a bump, a door for boarding, a bell for coins, a brass
// fanfare for the win, a whoosh for a popup, a motor and a propeller loop).
// Where no backend can play them (headless, no audio device) the clips keep
// only their names: the silent and recording backends need nothing more.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundBank {
  public:
    /// `synthesise` false: every clip with its name and rate, but no samples.
    explicit SoundBank(bool synthesise = true);
    /// The clip of that name ("carTap", "coin", "motor", "music", ...), or null.
    const engine::AudioClip* Get(const std::string& name) const;
    /// Every clip name the bank makes.
    static std::vector<std::string> Names();

  private:
    std::map<std::string, engine::AudioClip> clips_;
};

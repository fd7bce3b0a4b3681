#pragma once
// A sound source on a scene object: plays its clip (looping or not), and
// one-shots mixed over it. Sound follows the engine's audio backend.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    const AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;

    void Play();
    void Pause();
    /// Resumes a paused voice, or plays from the start if none.
    void UnPause();
    void Stop();
    bool isPlaying() const;
    void PlayOneShot(const AudioClip& c, float v = 1);

    void OnDisable() override { Stop(); }

  private:
    VoiceId voice_ = 0;
    bool paused_ = false;
};

}  // namespace engine

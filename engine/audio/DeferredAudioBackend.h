#pragma once
// A backend whose device opens later, on demand: browsers allow an audio
// context only after a user gesture (and warn when one is made earlier), so
// the page plays into this until the first touch opens the real device.
// Until then one-shots are dropped; voices are kept, and those still playing
// (the looping music) start on the device the moment it opens.
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class DeferredAudioBackend : public AudioBackend {
  public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    explicit DeferredAudioBackend(Opener open) : open_(std::move(open)) {}

    /// Opens the device (once; later calls do nothing). Returns whether one is open.
    bool Open();
    bool opened() const { return inner_ != nullptr; }

    void PlayOneShot(const AudioClip& clip, float volume) override;
    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void Update() override;

  private:
    struct Voice {
        VoiceId id;
        const AudioClip* clip;
        float volume;
        bool loop;
        bool paused;
        VoiceId inner;  // the device's voice once it has one
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    Opener open_;
    bool tried_ = false;
    std::unique_ptr<AudioBackend> inner_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine

#pragma once
// What plays sound. A voice is one playing sound of an AudioSource. The null
// backend plays nothing and records what was asked, for the headless driver
// and tests (it is the engine's default); the silent backend plays and keeps
// nothing, for play on a machine without an audio device.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = std::uint32_t;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// Whether sound reaches a speaker: only then is it worth making clips' samples.
    virtual bool CanPlay() const { return false; }
    /// Fire and forget: plays the clip once over anything else.
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    /// Starts a voice; 0 when it cannot play.
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Called once per frame (streaming, reclaiming finished voices).
    virtual void Update() {}
};

/// Plays nothing, keeps nothing and allocates nothing: no voice ever plays.
class SilentAudioBackend : public AudioBackend {
  public:
    void PlayOneShot(const AudioClip&, float) override {}
    VoiceId Play(const AudioClip&, float, bool) override { return 0; }
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void Stop(VoiceId) override {}
    bool IsPlaying(VoiceId) const override { return false; }
};

/// Records every request, for as long as it lives. A looping voice plays until
/// stopped; a one-time voice until stopped or Finish() (clip length is not
/// modelled).
class NullAudioBackend : public AudioBackend {
  public:
    struct Event {
        std::string kind;  // "oneshot", "play", "pause", "resume", "stop"
        std::string clip;
        float volume = 1;
    };
    void PlayOneShot(const AudioClip& clip, float volume) override;
    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;

    /// Ends a one-time voice as if its clip had run out (a looping one plays on).
    void Finish(VoiceId voice);

    std::vector<Event> events;
    /// Names of the one-shot clips played so far, in order.
    std::vector<std::string> OneShots() const;

  private:
    struct Voice {
        VoiceId id;
        std::string clip;
        bool playing;
        bool loop;
    };
    Voice* Find(VoiceId voice);
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine

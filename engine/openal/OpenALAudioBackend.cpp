/*
 * Plays clips through a fixed pool of OpenAL sources. Start picks a source, attaches the clip's
 * cached buffer and stamps the source with a new voice id; the other calls look that id up to
 * reach the source. An id goes stale when Stop clears it or Start reuses its source, and calls
 * with a stale id do nothing. Id 0 means no voice.
 */
#include "engine/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr int kSources = 24;

class OpenALAudioBackend : public AudioBackend {
  public:
    // Takes over the device and context, which the destructor releases. The context must already
    // be current, since alGenSources works on the current one.
    OpenALAudioBackend(ALCdevice* device, ALCcontext* context)
        : device_(device), context_(context) {
        sources_.resize(kSources);
        std::vector<ALuint> ids(kSources);
        alGenSources(kSources, ids.data());
        for (int i = 0; i < kSources; ++i) sources_[size_t(i)].id = ids[size_t(i)];
    }

    // The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources
    // go first, and the context must go before its device is closed.
    ~OpenALAudioBackend() override {
        for (auto& s : sources_) {
            alSourceStop(s.id);
            alDeleteSources(1, &s.id);
        }
        for (auto& b : buffers_) alDeleteBuffers(1, &b.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool CanPlay() const override { return true; }
    void PlayOneShot(const AudioClip& clip, float volume) override { Start(clip, volume, false); }

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override {
        return Start(clip, volume, loop);
    }

    void Pause(VoiceId v) override {
        if (Source* s = Find(v)) alSourcePause(s->id);
    }
    void Resume(VoiceId v) override {
        if (Source* s = Find(v)) alSourcePlay(s->id);
    }
    void Stop(VoiceId v) override {
        if (Source* s = Find(v)) {
            alSourceStop(s->id);
            s->voice = 0;
        }
    }
    bool IsPlaying(VoiceId v) const override {
        for (const Source& s : sources_) {
            // Idle sources carry voice 0, so without the second test an id of 0 would match one of
            // them.
            if (s.voice != v || v == 0) continue;
            ALint state = 0;
            alGetSourcei(s.id, AL_SOURCE_STATE, &state);
            // A paused voice counts as playing. One that ran out keeps its id but reports a
            // stopped state, which gives false.
            return state == AL_PLAYING || state == AL_PAUSED;
        }
        return false;
    }

  private:
    struct Source {
        ALuint id = 0;
        VoiceId voice = 0;
        bool loop = false;
        std::uint64_t started = 0;  // start order, for the oldest one-time voice
    };

    Source* Find(VoiceId v) {
        if (v == 0) return nullptr;
        for (Source& s : sources_)
            if (s.voice == v) return &s;
        return nullptr;
    }

    // Uploads a clip as 16-bit mono on its first use and finds it by address afterwards, so later
    // changes to its samples are not heard.
    ALuint Buffer(const AudioClip& clip) {
        auto it = buffers_.find(&clip);
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, clip.samples.data(),
                     ALsizei(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
        buffers_[&clip] = b;
        return b;
    }

    VoiceId Start(const AudioClip& clip, float volume, bool loop) {
        if (clip.samples.empty()) return 0;
        // A free source, else the oldest one-time voice gives way; loops
        // (motors, music) are never cut for a new sound.
        Source* pick = nullptr;
        Source* oldest = nullptr;
        for (Source& s : sources_) {
            ALint state = 0;
            alGetSourcei(s.id, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING && state != AL_PAUSED) {
                pick = &s;
                break;
            }
            // With a loop started 3rd and one-time voices started 5th and 8th, the 5th is chosen.
            if (!s.loop && (!oldest || s.started < oldest->started)) oldest = &s;
        }
        if (!pick) pick = oldest;
        if (!pick) return 0;  // every source holds a loop
        // OpenAL rejects a new AL_BUFFER on a playing or paused source, so a voice that gives way
        // must be stopped first.
        alSourceStop(pick->id);
        alSourcei(pick->id, AL_BUFFER, ALint(Buffer(clip)));
        alSourcef(pick->id, AL_GAIN, volume);
        alSourcei(pick->id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(pick->id);
        pick->voice = next_++;
        // Skips 0 if the counter wraps, as callers read it as no voice.
        if (next_ == 0) next_ = 1;
        pick->loop = loop;
        pick->started = ++starts_;
        return pick->voice;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Source> sources_;
    std::unordered_map<const AudioClip*, ALuint> buffers_;
    VoiceId next_ = 1;
    std::uint64_t starts_ = 0;
};

}  // namespace

// Each failure releases what was opened before it, context before device; on success the backend
// owns both.
Result<std::unique_ptr<AudioBackend>> OpenOpenALAudio() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return Fail("no audio device");
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return Fail("the audio device could not be opened");
    }
    return std::unique_ptr<AudioBackend>(new OpenALAudioBackend(device, context));
}

}  // namespace engine

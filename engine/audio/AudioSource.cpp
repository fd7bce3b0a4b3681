/*
 * Plays a clip through the engine's audio backend, holding at most one voice at a time; voice id 0
 * means none is held. One-shots take no voice, so Pause and Stop do not reach them.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
AudioBackend& Backend() {
    return Engine::Current().audio();
}
}  // namespace

void AudioSource::Play() {
    if (!clip) return;
    if (voice_ != 0) Backend().Stop(voice_);  // Play restarts from the beginning
    voice_ = Backend().Play(*clip, volume, loop);
    paused_ = false;
}

void AudioSource::Pause() {
    if (voice_ == 0 || paused_) return;
    Backend().Pause(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (voice_ != 0 && paused_) {
        Backend().Resume(voice_);
        paused_ = false;
    } else if (!isPlaying()) {
        // A source that was stopped or has run out starts its clip from the beginning.
        Play();
    }
}

void AudioSource::Stop() {
    if (voice_ == 0) return;  // never touches the engine when nothing plays
    Backend().Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    // The id stays set after a clip runs out, so the backend has to be asked.
    return voice_ != 0 && !paused_ && Backend().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& c, float v) {
    Backend().PlayOneShot(c, volume * v);
}

}  // namespace engine

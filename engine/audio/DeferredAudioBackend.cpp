#include "engine/audio/DeferredAudioBackend.h"

#include <algorithm>

namespace engine {

bool DeferredAudioBackend::Open() {
    if (tried_) return inner_ != nullptr;
    tried_ = true;
    if (open_) inner_ = open_();
    if (!inner_) {
        voices_.clear();
        return false;
    }
    // Only voices that would still be sounding carry over: a one-time voice
    // started before the gesture has long ended in the player's ears.
    for (Voice& v : voices_) {
        if (!v.loop) continue;
        v.inner = inner_->Play(*v.clip, v.volume, true);
        if (v.paused && v.inner) inner_->Pause(v.inner);
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop || !v.inner; }),
                  voices_.end());
    return true;
}

DeferredAudioBackend::Voice* DeferredAudioBackend::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const DeferredAudioBackend::Voice* DeferredAudioBackend::Find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void DeferredAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    if (inner_) inner_->PlayOneShot(clip, volume);
}

VoiceId DeferredAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    if (tried_ && !inner_) return 0;  // no device: nothing ever plays
    Voice v{next_++, &clip, volume, loop, false, 0};
    if (inner_) {
        v.inner = inner_->Play(clip, volume, loop);
        if (!v.inner) return 0;
    } else if (!loop) {
        return 0;  // a one-time sound before the gesture is not heard at all
    }
    voices_.push_back(v);
    return v.id;
}

void DeferredAudioBackend::Pause(VoiceId id) {
    if (Voice* v = Find(id)) {
        v->paused = true;
        if (inner_ && v->inner) inner_->Pause(v->inner);
    }
}

void DeferredAudioBackend::Resume(VoiceId id) {
    if (Voice* v = Find(id)) {
        v->paused = false;
        if (inner_ && v->inner) inner_->Resume(v->inner);
    }
}

void DeferredAudioBackend::Stop(VoiceId id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    if (inner_ && it->inner) inner_->Stop(it->inner);
    voices_.erase(it);
}

bool DeferredAudioBackend::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return false;
    if (!inner_) return !v->paused;  // waiting for the device, it counts as playing
    return v->inner && inner_->IsPlaying(v->inner);
}

void DeferredAudioBackend::Update() {
    if (!inner_) return;
    inner_->Update();
    // Forget voices the device has finished, so the list stays as short as what plays.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [this](const Voice& v) { return !v.paused && !inner_->IsPlaying(v.inner); }),
        voices_.end());
}

}  // namespace engine

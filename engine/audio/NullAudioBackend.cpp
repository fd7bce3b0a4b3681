/*
 * Plays no sound: it logs what was asked of it in events and keeps one record per started voice in
 * voices_. Pause and Resume flip the record's playing flag, while Stop and Finish remove it, so
 * later calls with that id find nothing and log nothing.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

namespace engine {

void NullAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    events.push_back({"oneshot", clip.name, volume});
}

VoiceId NullAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    const VoiceId id = next_++;
    voices_.push_back({id, clip.name, true, loop});
    events.push_back({"play", clip.name, volume});
    return id;
}

// The pointer is good only until voices_ next grows or shrinks.
NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

void NullAudioBackend::Pause(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->playing = false;
        events.push_back({"pause", v->clip, 1});
    }
}

void NullAudioBackend::Resume(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->playing = true;
        events.push_back({"resume", v->clip, 1});
    }
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        // Logged before the erase, which invalidates v; the clip name is read through it.
        events.push_back({"stop", v->clip, 1});
        voices_.erase(voices_.begin() + (v - voices_.data()));
    }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [voice](const Voice& v) { return v.id == voice && v.playing; });
}

// Ends a one-time voice as if its clip had run out, without an event; looping voices stay.
void NullAudioBackend::Finish(VoiceId voice) {
    if (Voice* v = Find(voice); v && !v->loop)
        voices_.erase(voices_.begin() + (v - voices_.data()));
}

std::vector<std::string> NullAudioBackend::OneShots() const {
    std::vector<std::string> names;
    for (const Event& e : events)
        if (e.kind == "oneshot") names.push_back(e.clip);
    return names;
}

}  // namespace engine

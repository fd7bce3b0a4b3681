/*
 * Passes sound requests to one audio source, dropping them silently while sound is off or
 * something needed is null.
 */
#include "ui/sound/AudioAssistan.h"

#include "game/GameManager.h"

AudioAssistan* AudioAssistan::Instance = nullptr;

void AudioAssistan::Shot(const engine::AudioClip* clip, float volume) {
    if (!clip || !audioSource) return;
    if (!GameManager::Instance || !GameManager::Instance->canPlayMusic) return;
    audioSource->PlayOneShot(*clip, volume);
}

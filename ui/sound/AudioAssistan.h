#pragma once
// Plays every sound effect of the game, once each, only while sound is on.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class AudioAssistan : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in tests that build no sounds (nothing plays).
    static AudioAssistan* Instance;

    // The source and the clips, from the sound bank: set by the scene builder, fixed for
    // the run. A null clip plays nothing.
    engine::AudioSource* audioSource = nullptr;
    const engine::AudioClip* clickButton = nullptr;
    const engine::AudioClip* win = nullptr;
    const engine::AudioClip* humanGetIn = nullptr;
    const engine::AudioClip* coin = nullptr;
    const engine::AudioClip* carStuck = nullptr;
    const engine::AudioClip* popupShow = nullptr;
    const engine::AudioClip* addcoin = nullptr;
    const engine::AudioClip* carTap = nullptr;
    const engine::AudioClip* openSceretCar = nullptr;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// Plays `clip` once over anything playing, while the controller's canPlayMusic is true.
    void Shot(const engine::AudioClip* clip, float volume);
};

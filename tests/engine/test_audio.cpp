/*
 * Checks the audio layer without a sound device. The null backend records each call as an event
 * with its kind, clip and volume, and the tests read that list back. The first tests drive the
 * backend directly; the later ones go through an AudioSource on a scene object and check which
 * events reach the engine's backend. The last swaps in the silent backend, where no voice ever
 * counts as playing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// A short clip of 441 zero samples: silent but not empty. Its name is what the recorded events are
// matched by.
AudioClip Clip(const char* name) {
    AudioClip c;
    c.name = name;
    c.samples.assign(441, 0);
    return c;
}

// The reference points into the engine, so it must not be used after the engine is gone or its
// audio is replaced.
NullAudioBackend& NullAudio(Engine& engine) {
    auto* null = dynamic_cast<NullAudioBackend*>(&engine.audio());
    EXPECT_NE(null, nullptr) << "the engine's default audio is the null backend";
    return *null;
}

TEST(NullAudio, RecordsOneShotsInOrder) {
    NullAudioBackend audio;
    const AudioClip tap = Clip("tap"), coin = Clip("coin");
    audio.PlayOneShot(tap, 1.f);
    audio.PlayOneShot(coin, 0.5f);
    audio.PlayOneShot(tap, 0.25f);
    EXPECT_EQ(audio.OneShots(), (std::vector<std::string>{"tap", "coin", "tap"}));
    // ASSERT, not EXPECT: a shorter list must end the test before events[1] is read.
    ASSERT_EQ(audio.events.size(), 3u);
    EXPECT_EQ(audio.events[1].kind, "oneshot");
    EXPECT_EQ(audio.events[1].clip, "coin");
    EXPECT_FLOAT_EQ(audio.events[1].volume, 0.5f);
}

// Two voices of one clip get separate, nonzero ids, so pausing one leaves the other playing.
TEST(NullAudio, VoicesPlayPauseResumeAndStop) {
    NullAudioBackend audio;
    const AudioClip music = Clip("music");
    const VoiceId a = audio.Play(music, 0.8f, true);
    const VoiceId b = audio.Play(music, 0.8f, false);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.IsPlaying(a));
    audio.Pause(a);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    audio.Resume(a);
    EXPECT_TRUE(audio.IsPlaying(a));
    audio.Stop(a);
    EXPECT_FALSE(audio.IsPlaying(a));
    // Id 0 stands for no voice and never reports as playing.
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_TRUE(audio.OneShots().empty());

    // Only the calls that change a voice are recorded; the IsPlaying queries between them leave no
    // event.
    std::vector<std::string> kinds;
    for (const auto& e : audio.events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"play", "play", "pause", "resume", "stop"}));
}

// Finish plays the part of a clip reaching its end: the one-time voice stops, while the looping
// one carries on.
TEST(NullAudio, FinishEndsOnlyOneTimeVoices) {
    NullAudioBackend audio;
    const AudioClip clip = Clip("engine");
    const VoiceId once = audio.Play(clip, 1, false);
    const VoiceId looping = audio.Play(clip, 1, true);
    audio.Finish(once);
    audio.Finish(looping);
    EXPECT_FALSE(audio.IsPlaying(once));
    EXPECT_TRUE(audio.IsPlaying(looping));
}

// The source's own volume must reach the backend, and UnPause depends on what came before: after
// Pause it resumes the same voice, after Stop it starts a new one.
TEST(AudioSource, PlaysThroughTheEnginesBackend) {
    Engine engine;
    NullAudioBackend& audio = NullAudio(engine);
    const AudioClip music = Clip("music");
    auto* source = engine.scene().CreateObject("speaker")->AddComponent<AudioSource>();
    source->clip = &music;
    source->loop = true;
    source->volume = 0.6f;

    source->Play();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(audio.events.size(), 1u);
    EXPECT_EQ(audio.events[0].kind, "play");
    EXPECT_FLOAT_EQ(audio.events[0].volume, 0.6f);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.events.back().kind, "resume");

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();  // nothing paused: plays from the start
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.events.back().kind, "play");
}

// Without a clip, Play returns before touching the backend. With one, a second Play stops the
// running voice first, so a source never holds two: play, stop, play.
TEST(AudioSource, PlayRestartsAndWithoutAClipDoesNothing) {
    Engine engine;
    NullAudioBackend& audio = NullAudio(engine);
    auto* source = engine.scene().CreateObject("speaker")->AddComponent<AudioSource>();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio.events.empty());

    const AudioClip clip = Clip("horn");
    source->clip = &clip;
    source->Play();
    source->Play();
    std::vector<std::string> kinds;
    for (const auto& e : audio.events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"play", "stop", "play"}));
    EXPECT_TRUE(source->isPlaying());
}

// The recorded volume is the source's times the call's: 0.5 * 0.5 = 0.25. Leaving out the second
// argument scales by 1, giving 0.5.
TEST(AudioSource, OneShotsScaleByTheSourceVolume) {
    Engine engine;
    NullAudioBackend& audio = NullAudio(engine);
    auto* source = engine.scene().CreateObject("speaker")->AddComponent<AudioSource>();
    source->volume = 0.5f;
    const AudioClip pop = Clip("pop");
    source->PlayOneShot(pop, 0.5f);
    source->PlayOneShot(pop);
    EXPECT_EQ(audio.OneShots(), (std::vector<std::string>{"pop", "pop"}));
    EXPECT_FLOAT_EQ(audio.events[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(audio.events[1].volume, 0.5f);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the source's voice
}

// The loop would never end by itself, so the stop event can only come from deactivating the
// object.
TEST(AudioSource, DeactivatingTheObjectStopsTheVoice) {
    Engine engine;
    NullAudioBackend& audio = NullAudio(engine);
    SceneObject* speaker = engine.scene().CreateObject("speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    const AudioClip clip = Clip("loop");
    source->clip = &clip;
    source->loop = true;
    source->Play();
    speaker->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio.events.back().kind, "stop");
}

// Play without an audio device: nothing is kept, so no one-time voice stays
// "playing" for the rest of the run.
TEST(AudioSource, OnTheSilentBackendNoVoicePlays) {
    Engine engine;
    engine.SetAudio(std::make_unique<SilentAudioBackend>());
    const AudioClip clip = Clip("motor");
    // Both kinds are tried, since a loop is the one that would otherwise play on for good.
    for (bool loop : {false, true}) {
        auto* source = engine.scene().CreateObject("speaker")->AddComponent<AudioSource>();
        source->clip = &clip;
        source->loop = loop;
        source->Play();
        source->PlayOneShot(clip);
        EXPECT_FALSE(source->isPlaying()) << loop;
        source->UnPause();
        // A frame passes after UnPause, so a voice started late would show up too.
        engine.Advance(0.1f);
        EXPECT_FALSE(source->isPlaying()) << loop;
        source->Stop();
    }
}

}  // namespace

// Sound before the device opens: the page's first touch opens it, and the
// music asked for earlier starts then, as it stood.
#include <gtest/gtest.h>

#include "engine/audio/DeferredAudioBackend.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_deferred_audio {

using namespace engine;

namespace {
AudioClip Clip(const char* name) {
    AudioClip c;
    c.name = name;
    c.samples.assign(441, 0);
    return c;
}
}  // namespace

TEST(DeferredAudio, LoopsWaitForTheDeviceOneShotsBeforeItAreDropped) {
    NullAudioBackend* device = nullptr;
    int opens = 0;
    DeferredAudioBackend audio([&]() -> std::unique_ptr<AudioBackend> {
        ++opens;
        auto d = std::make_unique<NullAudioBackend>();
        device = d.get();
        return d;
    });
    const AudioClip music = Clip("music"), tap = Clip("tap"), motor = Clip("motor");
    audio.PlayOneShot(tap, 1);
    EXPECT_EQ(audio.Play(tap, 1, false), 0u) << "a one-time sound before the gesture is lost";
    VoiceId m = audio.Play(music, 0.35f, true);
    VoiceId paused = audio.Play(motor, 1, true);
    VoiceId stopped = audio.Play(motor, 1, true);
    ASSERT_NE(m, 0u);
    EXPECT_TRUE(audio.IsPlaying(m));
    audio.Pause(paused);
    audio.Stop(stopped);
    EXPECT_FALSE(audio.IsPlaying(stopped));
    EXPECT_EQ(opens, 0) << "nothing opens a device before the gesture";

    ASSERT_TRUE(audio.Open());
    EXPECT_TRUE(audio.Open());
    EXPECT_EQ(opens, 1);
    ASSERT_NE(device, nullptr);
    // The music starts now at its volume; the paused loop comes paused; nothing else.
    ASSERT_EQ(device->events.size(), 3u);
    EXPECT_EQ(device->events[0].kind, "play");
    EXPECT_EQ(device->events[0].clip, "music");
    EXPECT_FLOAT_EQ(device->events[0].volume, 0.35f);
    EXPECT_EQ(device->events[2].kind, "pause");
    EXPECT_TRUE(audio.IsPlaying(m));
    EXPECT_FALSE(audio.IsPlaying(paused));
    audio.Resume(paused);
    EXPECT_TRUE(audio.IsPlaying(paused));

    // Open, it passes everything through.
    audio.PlayOneShot(tap, 1);
    EXPECT_EQ(device->OneShots(), std::vector<std::string>{"tap"});
    audio.Stop(m);
    EXPECT_FALSE(audio.IsPlaying(m));
    EXPECT_EQ(device->events.back().kind, "stop");
}

TEST(DeferredAudio, NoDeviceMeansSilence) {
    DeferredAudioBackend audio([] { return std::unique_ptr<AudioBackend>(); });
    const AudioClip music = Clip("music");
    VoiceId m = audio.Play(music, 1, true);
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.IsPlaying(m));
    EXPECT_EQ(audio.Play(music, 1, true), 0u);
    audio.PlayOneShot(music, 1);  // and nothing breaks
}

}  // namespace test_deferred_audio

// The synthesised clips keep their character: what each is heard as shows in
// where its energy lies, loops repeat without a click and one-shots die away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/sound/SoundBank.h"

namespace {

// Where the energy of the clip's loudest 2048 samples lies, in Hz.
float Centroid(const engine::AudioClip& c) {
    const int n = std::min<int>(2048, int(c.samples.size()));
    size_t peak = 0;
    for (size_t i = 0; i < c.samples.size(); ++i)
        if (std::abs(c.samples[i]) > std::abs(c.samples[peak])) peak = i;
    size_t start = peak > size_t(n / 4) ? peak - size_t(n / 4) : 0;
    start = std::min(start, c.samples.size() - size_t(n));
    double sum = 0, weighted = 0;
    for (int k = 1; k < n / 2; ++k) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i) {
            double w = 0.5 - 0.5 * std::cos(6.283185307 * i / n);
            double a = 6.283185307 * k * i / n;
            re += c.samples[start + size_t(i)] * w * std::cos(a);
            im -= c.samples[start + size_t(i)] * w * std::sin(a);
        }
        double mag = re * re + im * im;
        sum += mag;
        weighted += mag * k * c.sampleRate / n;
    }
    return sum > 0 ? float(weighted / sum) : 0;
}

int Peak(const engine::AudioClip& c, size_t from, size_t to) {
    int p = 0;
    for (size_t i = from; i < to && i < c.samples.size(); ++i)
        p = std::max(p, std::abs(int(c.samples[i])));
    return p;
}

}  // namespace

TEST(SoundBank, EachClipSoundsLikeWhatItStandsFor) {
    SoundBank bank;
    struct Case {
        const char* name;
        float minHz, maxHz;    // where its energy lies
        float minLen, maxLen;  // seconds
        bool loop;
    };
    const Case cases[] = {
        {"carTap", 900, 4000, 0.03f, 0.15f, false},       // a wooden tick
        {"clickButton", 1200, 6000, 0.02f, 0.1f, false},  // a plastic click
        {"carStuck", 40, 450, 0.15f, 0.5f, false},        // a low thud
        {"humanGetIn", 60, 1000, 0.15f, 0.5f, false},     // a door's thunk
        {"coin", 900, 4000, 0.3f, 1.0f, false},           // a bell
        {"addcoin", 1500, 6000, 0.08f, 0.4f, false},      // a tinkle
        {"popupShow", 400, 5000, 0.2f, 0.5f, false},      // a whoosh
        {"openSceretCar", 900, 6000, 0.3f, 1.0f, false},
        {"win", 250, 2500, 1.0f, 2.5f, false},  // a fanfare
        {"motor", 30, 400, 0.5f, 2.0f, true},   // an engine hum
        {"plane", 60, 900, 0.5f, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::AudioClip* clip = bank.Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->length(), c.minLen);
        EXPECT_LE(clip->length(), c.maxLen);
        const int peak = Peak(*clip, 0, clip->samples.size());
        EXPECT_GT(peak, 3000);  // audible
        const float hz = Centroid(*clip);
        EXPECT_GE(hz, c.minHz);
        EXPECT_LE(hz, c.maxHz);
        const size_t n = clip->samples.size();
        if (c.loop) {
            // The seam is no louder a step than the clip's own steps.
            int seam = std::abs(int(clip->samples.front()) - int(clip->samples.back()));
            int step = 0;
            for (size_t i = 1; i < n; ++i)
                step = std::max(step, std::abs(int(clip->samples[i]) - int(clip->samples[i - 1])));
            EXPECT_LE(seam, step);
        } else {
            // It dies away instead of stopping with a click.
            EXPECT_LT(Peak(*clip, n - size_t(clip->sampleRate / 200), n), peak / 20);
        }
    }
}

TEST(SoundBank, NamesListEveryClipItMakes) {
    SoundBank bank;
    for (const std::string& name : SoundBank::Names()) EXPECT_NE(bank.Get(name), nullptr) << name;
    EXPECT_EQ(bank.Get("nothing"), nullptr);
}

// A bank made without samples (no backend can play) must still answer every
// name the game asks for: the recording backend reports sounds by name.
TEST(SoundBank, WithoutSamplesHoldsEveryClipByName) {
    SoundBank full(true), bare(false);
    for (const std::string& name : SoundBank::Names()) {
        const engine::AudioClip* made = full.Get(name);
        const engine::AudioClip* named = bare.Get(name);
        ASSERT_NE(made, nullptr) << name;
        ASSERT_NE(named, nullptr) << name << " is missing from the bank without samples";
        EXPECT_FALSE(made->samples.empty()) << name;
        EXPECT_TRUE(named->samples.empty()) << name;
        EXPECT_EQ(named->name, name);
        EXPECT_EQ(named->sampleRate, made->sampleRate) << name;
    }
}

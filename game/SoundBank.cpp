/*
 * Fills a map with sound clips when the bank is constructed and hands them out by name. Four
 * generators work sample by sample in 16-bit mono style: Tones plays notes one after another,
 * Noise filters random values, Hum adds steady sines, and Music layers a plucked lead over a bass.
 * Each returns a finished clip, which the constructor files under the clip's own name, so Get is a
 * plain lookup that generates nothing.
 */
#include "game/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

struct Note {
    float freq;      // Hz; 0 = rest
    float duration;  // s
};

// A sequence of soft notes: a sine with a little second harmonic, quick
// attack and exponential decay, optionally sliding in pitch.
engine::AudioClip Tones(const char* name, std::vector<Note> notes, float volume, float slide = 0,
                        float decay = 6) {
    engine::AudioClip c;
    c.name = name;
    c.sampleRate = kRate;
    for (const Note& n : notes) {
        // The fraction is dropped: 0.06 s at 22050 gives 1323 samples, and a zero duration gives
        // none, so the divisions by duration below never run.
        int count = int(n.duration * kRate);
        float phase = 0;
        for (int i = 0; i < count; ++i) {
            float t = float(i) / kRate;
            // The attack reaches full level after 5 ms. The decay is scaled by the note's length,
            // so every note ends equally faint: exp(-6), about 0.25%, or about 5% with a decay of
            // 3.
            float env = std::fmin(1.f, t * 200.f) * std::exp(-decay * t / n.duration);
            float f = n.freq * (1 + slide * t / n.duration);
            // Phase is accumulated because the pitch may slide: with slide 0.2, 880 Hz climbs
            // towards 1056 Hz without a jump in the wave.
            phase += kTau * f / kRate;
            float s = n.freq > 0 ? (std::sin(phase) + 0.25f * std::sin(2 * phase)) * env : 0;
            // The two sines can add up to more than 1, so the value is clamped before the cast,
            // which could not hold it.
            c.samples.push_back(std::int16_t(std::fmax(-1.f, std::fmin(1.f, s * volume)) * 32767));
        }
    }
    return c;
}

engine::AudioClip Noise(const char* name, float duration, float volume, float lowpass) {
    engine::AudioClip c;
    c.name = name;
    c.sampleRate = kRate;
    // The fixed seed makes the noise identical on every start; the unsigned multiplication below
    // wraps by design.
    std::uint32_t x = 12345;
    float y = 0;
    int count = int(duration * kRate);
    for (int i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        float r = float(x >> 8) / float(1 << 24) * 2 - 1;
        // A one-pole low-pass: y moves by the fraction `lowpass` towards each new value. Between 0
        // and 1 that keeps y within -1 to 1, so no clamp is needed.
        y += lowpass * (r - y);
        float t = float(i) / kRate;
        float env = std::fmin(1.f, t * 100.f) * std::exp(-5 * t / duration);
        c.samples.push_back(std::int16_t(y * env * volume * 32767));
    }
    return c;
}

// A seamless loop: a low hum with a slow wobble (motor, plane) or a gentle
// arpeggio (music).
engine::AudioClip Hum(const char* name, float base, float duration, float volume) {
    engine::AudioClip c;
    c.name = name;
    c.sampleRate = kRate;
    int count = int(duration * kRate);
    for (int i = 0; i < count; ++i) {
        float t = float(i) / kRate;
        // The three weights sum to 0.95 and the wobble below ranges from 0.6 to 1, so the result
        // stays in range unclamped.
        float s = std::sin(kTau * base * t) * 0.6f + std::sin(kTau * base * 2 * t) * 0.25f +
                  std::sin(kTau * base * 3.01f * t) * 0.1f;
        s *= 0.8f + 0.2f * std::sin(kTau * 6 * t);
        c.samples.push_back(std::int16_t(s * volume * 32767));
    }
    return c;
}

engine::AudioClip Music() {
    // C major pentatonic arpeggios over a soft pad, 8 s, looped.
    const float notes[] = {523.25f, 659.25f, 783.99f, 880.0f,  783.99f, 659.25f, 587.33f, 659.25f,
                           523.25f, 587.33f, 659.25f, 783.99f, 659.25f, 587.33f, 523.25f, 440.0f};
    engine::AudioClip c;
    c.name = "music";
    c.sampleRate = kRate;
    const float step = 0.5f;
    int per = int(step * kRate);
    for (int n = 0; n < 16; ++n) {
        float f = notes[n];
        float pad = n < 8 ? 130.81f : 110.0f;
        for (int i = 0; i < per; ++i) {
            float t = float(i) / kRate;
            // `t` restarts with each step to pluck the lead anew, while `tt` runs on through the
            // clip so the bass keeps its phase between steps.
            float tt = (n * per + i) / float(kRate);
            float lead = std::sin(kTau * f * t) * std::exp(-4 * t) * 0.25f;
            float bass = std::sin(kTau * pad * tt) * 0.12f;
            c.samples.push_back(std::int16_t((lead + bass) * 0.5f * 32767));
        }
    }
    return c;
}
}  // namespace

SoundBank::SoundBank() {
    // The key is read before the assignment moves the clip out, and a repeated name would replace
    // the earlier clip.
    auto add = [this](engine::AudioClip c) { clips_[c.name] = std::move(c); };
    add(Tones("carTap", {{880, 0.06f}}, 0.35f, 0.2f));
    add(Noise("carStuck", 0.18f, 0.5f, 0.25f));
    add(Tones("coin", {{1318.5f, 0.07f}, {1760, 0.16f}}, 0.3f));
    add(Tones("addcoin", {{1567.98f, 0.08f}}, 0.25f));
    add(Tones("popupShow", {{523.25f, 0.06f}, {783.99f, 0.1f}}, 0.25f, 0.1f));
    add(Tones("clickButton", {{660, 0.05f}}, 0.25f));
    add(Tones("humanGetIn", {{698.46f, 0.05f}, {1046.5f, 0.08f}}, 0.25f));
    add(Tones("openSceretCar",
              {{523.25f, 0.07f}, {659.25f, 0.07f}, {783.99f, 0.07f}, {1046.5f, 0.2f}}, 0.3f));
    add(Tones("win", {{523.25f, 0.12f}, {659.25f, 0.12f}, {783.99f, 0.12f}, {1046.5f, 0.45f}},
              0.35f, 0, 3));
    add(Hum("motor", 55, 1.0f, 0.12f));
    add(Hum("plane", 110, 1.0f, 0.12f));
    add(Music());
}

const engine::AudioClip* SoundBank::Get(const std::string& name) const {
    // Uses find, not operator[], so an unknown name adds no entry. The bank keeps ownership of the
    // clip.
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

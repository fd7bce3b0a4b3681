#include "ui/sound/SoundBank.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Every clip is made by its own function from a few building blocks (a
// decaying partial, filtered noise, a pitch sweep), so each can be made on
// its own and tuned by ear; none needs a sound file.
namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

// A mix buffer in floats; Finish clips and converts it.
struct Mix {
    std::vector<float> s;
    explicit Mix(float seconds) : s(size_t(seconds * kRate), 0.f) {}
    int count() const { return int(s.size()); }
};

// `release` s at the end fade to silence, so a one-shot never stops with a click.
engine::AudioClip Finish(const char* name, const Mix& m, float gain, float release = 0.015f) {
    engine::AudioClip c;
    c.name = name;
    c.sampleRate = kRate;
    c.samples.reserve(m.s.size());
    const int fadeFrom = m.count() - int(release * kRate);
    for (int i = 0; i < m.count(); ++i) {
        float v = m.s[size_t(i)];
        if (i > fadeFrom) v *= float(m.count() - i) / (release * kRate);
        float x = std::tanh(v * gain);  // soft clip: loud peaks round off instead of cracking
        c.samples.push_back(std::int16_t(x * 32000.f));
    }
    return c;
}

// Deterministic white noise in [-1, 1].
struct NoiseGen {
    std::uint32_t x;
    explicit NoiseGen(std::uint32_t seed) : x(seed) {}
    float operator()() {
        x = x * 1664525u + 1013904223u;
        return float(x >> 8) / float(1 << 23) - 1.f;
    }
};

// A sine partial starting at `start` s: `attack` s rise, exponential fall
// with time constant `tau`, pitch gliding from f0 to f1 over `glide` s.
void Partial(Mix& m, float start, float f0, float f1, float glide, float amp, float attack,
             float tau) {
    float phase = 0;
    const int first = int(start * kRate);
    for (int i = first; i < m.count(); ++i) {
        float t = float(i - first) / kRate;
        float env = amp * std::fmin(1.f, t / attack) * std::exp(-t / tau);
        if (env < 1e-4f && t > attack) break;
        float k = glide > 0 ? std::fmin(1.f, t / glide) : 1.f;
        float f = f0 * std::pow(f1 / f0, k);  // glide evenly in pitch
        phase += kTau * f / kRate;
        m.s[size_t(i)] += std::sin(phase) * env;
    }
}

// Noise through a resonant band-pass whose centre glides from c0 to c1 Hz,
// shaped by a rise of `attack` s and an exponential fall of `tau` s.
void NoiseBand(Mix& m, float start, float length, float c0, float c1, float q, float amp,
               float attack, float tau, std::uint32_t seed) {
    NoiseGen n(seed);
    float low = 0, band = 0;  // state-variable filter
    const int first = int(start * kRate);
    const int last = std::min(m.count(), first + int(length * kRate));
    for (int i = first; i < last; ++i) {
        float t = float(i - first) / kRate;
        float k = std::fmin(1.f, t / length);
        float centre = c0 * std::pow(c1 / c0, k);
        float f = 2 * std::sin(3.14159265f * std::fmin(centre, kRate * 0.16f) / kRate);
        float high = n() - low - band / q;
        band += f * high;
        low += f * band;
        float env = amp * std::fmin(1.f, t / attack) * std::exp(-t / tau);
        m.s[size_t(i)] += band * env;
    }
}

// A struck metal bar: a fundamental and inharmonic partials that die faster.
void Bell(Mix& m, float start, float f, float amp, float tau) {
    Partial(m, start, f, f, 0, amp, 0.002f, tau);
    Partial(m, start, f * 2.76f, f * 2.76f, 0, amp * 0.45f, 0.001f, tau * 0.45f);
    Partial(m, start, f * 5.40f, f * 5.40f, 0, amp * 0.2f, 0.001f, tau * 0.2f);
}

// A brass-like note: harmonics that open up after the attack, a little vibrato.
void Brass(Mix& m, float start, float f, float length, float amp) {
    const int first = int(start * kRate);
    const int last = std::min(m.count(), first + int(length * kRate));
    float phase = 0;
    for (int i = first; i < last; ++i) {
        float t = float(i - first) / kRate;
        float rel = float(last - i) / kRate;
        float env = amp * std::fmin(1.f, t / 0.025f) * std::fmin(1.f, rel / 0.08f) *
                    (0.8f + 0.2f * std::exp(-t / 0.08f));
        float vib = t > 0.15f ? 0.006f * std::sin(kTau * 5.5f * t) : 0;
        phase += kTau * f * (1 + vib) / kRate;
        float bright = std::fmin(1.f, t / 0.06f);  // the lip buzz opens up
        float v = std::sin(phase) + 0.5f * bright * std::sin(2 * phase) +
                  0.33f * bright * std::sin(3 * phase) + 0.2f * bright * std::sin(4 * phase) +
                  0.1f * bright * std::sin(5 * phase);
        m.s[size_t(i)] += v * env * 0.5f;
    }
}

// Fades the end of a loop into its start so it repeats without a click.
void CloseLoop(Mix& m, float seconds) {
    const int n = int(seconds * kRate);
    const int len = m.count();
    for (int i = 0; i < n; ++i) {
        float w = float(i) / float(n);
        float& head = m.s[size_t(i)];
        float tail = m.s[size_t(len - n + i)];
        head = head * w + tail * (1 - w);
    }
    m.s.resize(size_t(len - n));
}

// A dry wooden tick: a click of bright noise over a short high knock.
engine::AudioClip CarTap() {
    Mix m(0.09f);
    NoiseBand(m, 0, 0.012f, 4000, 2500, 1.5f, 0.7f, 0.0005f, 0.003f, 7);
    Partial(m, 0, 1250, 900, 0.03f, 0.55f, 0.001f, 0.018f);
    Partial(m, 0, 2600, 2600, 0, 0.2f, 0.001f, 0.008f);
    return Finish("carTap", m, 1.0f);
}

// The button click: shorter and higher than the car tap, like a plastic switch.
engine::AudioClip ClickButton() {
    Mix m(0.05f);
    NoiseBand(m, 0, 0.006f, 6000, 5000, 2.f, 0.6f, 0.0003f, 0.002f, 11);
    Partial(m, 0, 1900, 1700, 0.02f, 0.35f, 0.0008f, 0.01f);
    return Finish("clickButton", m, 1.0f);
}

// A blocked car bumping: a low rubbery thud that drops in pitch, with a scuff.
engine::AudioClip CarStuck() {
    Mix m(0.3f);
    Partial(m, 0, 150, 55, 0.12f, 0.9f, 0.003f, 0.07f);
    Partial(m, 0, 300, 110, 0.1f, 0.25f, 0.002f, 0.04f);
    NoiseBand(m, 0, 0.08f, 500, 250, 1.2f, 0.5f, 0.002f, 0.02f, 23);
    return Finish("carStuck", m, 1.2f);
}

// A car door closing: a hollow thunk, then the latch clicking shut.
engine::AudioClip HumanGetIn() {
    Mix m(0.28f);
    Partial(m, 0, 110, 80, 0.06f, 0.8f, 0.004f, 0.06f);
    Partial(m, 0, 235, 190, 0.05f, 0.3f, 0.003f, 0.035f);
    NoiseBand(m, 0, 0.05f, 900, 600, 1.5f, 0.35f, 0.002f, 0.015f, 31);
    NoiseBand(m, 0.055f, 0.03f, 4200, 3600, 4.f, 0.3f, 0.0005f, 0.006f, 37);
    Partial(m, 0.055f, 3100, 3100, 0, 0.1f, 0.0005f, 0.01f);
    return Finish("humanGetIn", m, 1.1f);
}

// Two rings of a small bell, a fourth apart: the classic pick-up chime.
engine::AudioClip Coin() {
    Mix m(0.8f);
    Bell(m, 0, 987.77f, 0.4f, 0.08f);
    Bell(m, 0.075f, 1318.5f, 0.45f, 0.2f);
    return Finish("coin", m, 1.0f);
}

// One coin landing on the pile: a bright tinkle that dies at once.
engine::AudioClip AddCoin() {
    Mix m(0.2f);
    Bell(m, 0, 2093.f, 0.35f, 0.05f);
    Bell(m, 0.018f, 2637.f, 0.2f, 0.04f);
    return Finish("addcoin", m, 1.0f);
}

// A popup sliding in: a breath of noise sweeping up and fading.
engine::AudioClip PopupShow() {
    Mix m(0.32f);
    NoiseBand(m, 0, 0.32f, 350, 2800, 2.5f, 0.9f, 0.12f, 0.09f, 41);
    NoiseBand(m, 0, 0.32f, 700, 4500, 4.f, 0.35f, 0.14f, 0.08f, 43);
    return Finish("popupShow", m, 1.3f);
}

// A mystery car showing itself: a quick sparkling run up to a bell.
engine::AudioClip OpenSceretCar() {
    Mix m(0.7f);
    const float run[] = {1046.5f, 1318.5f, 1568.f, 2093.f};
    for (int i = 0; i < 4; ++i) Bell(m, 0.055f * float(i), run[i], 0.25f, i == 3 ? 0.25f : 0.06f);
    NoiseBand(m, 0.16f, 0.3f, 6000, 8000, 3.f, 0.06f, 0.01f, 0.08f, 53);
    return Finish("openSceretCar", m, 1.0f);
}

// The win: a short brass fanfare, three pick-up notes into a held major chord.
engine::AudioClip Win() {
    Mix m(1.45f);
    Brass(m, 0.0f, 392.f, 0.13f, 0.35f);     // G4
    Brass(m, 0.14f, 523.25f, 0.13f, 0.35f);  // C5
    Brass(m, 0.28f, 659.25f, 0.13f, 0.35f);  // E5
    Brass(m, 0.42f, 783.99f, 1.0f, 0.3f);    // G5, held over the chord
    Brass(m, 0.42f, 523.25f, 1.0f, 0.2f);
    Brass(m, 0.42f, 659.25f, 1.0f, 0.2f);
    Brass(m, 0.42f, 261.63f, 1.0f, 0.22f);
    NoiseBand(m, 0.42f, 0.5f, 7000, 9000, 2.f, 0.03f, 0.005f, 0.15f, 61);  // a cymbal's shimmer
    return Finish("win", m, 1.0f);
}

// The car's motor, looped: a low firing pulse whose harmonics a cylinder beat
// shakes, over a rumble of exhaust noise.
engine::AudioClip Motor() {
    const float loop = 1.0f, fade = 0.05f;
    Mix m(loop + fade);
    NoiseGen n(71);
    float rumble = 0;
    for (int i = 0; i < m.count(); ++i) {
        float t = float(i) / kRate;
        float fire = 48;  // Hz; a whole number of cycles per loop
        float p = kTau * fire * t;
        float pulse = std::sin(p) * 0.55f + std::sin(2 * p) * 0.35f + std::sin(3 * p) * 0.22f +
                      std::sin(4 * p) * 0.12f + std::sin(6 * p) * 0.06f;
        float beat = 0.75f + 0.25f * std::sin(kTau * 12 * t);  // the cylinders' uneven push
        rumble += 0.05f * (n() - rumble);
        m.s[size_t(i)] = (pulse * beat + rumble * 1.6f) * 0.5f;
    }
    CloseLoop(m, fade);
    return Finish("motor", m, 0.25f, 0);
}

// The rescue plane's propeller, looped: a buzzing drone chopped by the blades.
engine::AudioClip Plane() {
    const float loop = 1.0f, fade = 0.05f;
    Mix m(loop + fade);
    NoiseGen n(83);
    float air = 0;
    for (int i = 0; i < m.count(); ++i) {
        float t = float(i) / kRate;
        float p = kTau * 96 * t;
        float buzz = std::sin(p) * 0.5f + std::sin(2 * p) * 0.3f + std::sin(3 * p) * 0.2f +
                     std::sin(5 * p) * 0.1f;
        float blades = 0.6f + 0.4f * std::fabs(std::sin(kTau * 9 * t));  // the "whup whup"
        air += 0.15f * (n() - air);
        m.s[size_t(i)] = (buzz * 0.7f + air * 0.8f) * blades * 0.5f;
    }
    CloseLoop(m, fade);
    return Finish("plane", m, 0.3f, 0);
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
            float tt = (n * per + i) / float(kRate);
            float lead = std::sin(kTau * f * t) * std::exp(-4 * t) * 0.25f;
            float bass = std::sin(kTau * pad * tt) * 0.12f;
            c.samples.push_back(std::int16_t((lead + bass) * 0.5f * 32767));
        }
    }
    return c;
}

using Synth = engine::AudioClip (*)();
const std::pair<const char*, Synth> kClips[] = {
    {"carTap", CarTap},
    {"clickButton", ClickButton},
    {"carStuck", CarStuck},
    {"humanGetIn", HumanGetIn},
    {"coin", Coin},
    {"addcoin", AddCoin},
    {"popupShow", PopupShow},
    {"openSceretCar", OpenSceretCar},
    {"win", Win},
    {"motor", Motor},
    {"plane", Plane},
    {"music", Music},
};
}  // namespace

SoundBank::SoundBank(bool synthesise) {
    for (const auto& [name, make] : kClips) {
        if (synthesise) {
            clips_[name] = make();
        } else {
            engine::AudioClip& c = clips_[name];
            c.name = name;
            c.sampleRate = kRate;
        }
    }
}

const engine::AudioClip* SoundBank::Get(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> SoundBank::Names() {
    std::vector<std::string> out;
    for (const auto& entry : kClips) out.push_back(entry.first);
    return out;
}

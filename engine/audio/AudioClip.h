#pragma once
// A sound: mono 16-bit PCM, made at start (synthesised) or loaded.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    float length() const {
        return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.f;
    }
};

}  // namespace engine

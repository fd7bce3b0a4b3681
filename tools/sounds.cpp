// carpark_sounds DIR: writes every synthesised clip as DIR/<name>.wav (mono,
// 16-bit), to listen to them or look at them, e.g. with
//   sox DIR/coin.wav -n spectrogram -o coin.png
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/sound/SoundBank.h"

namespace {
// Shifts the value out lowest byte first, the order RIFF fields need on a host of either byte
// order: 0x0102 is written as 02 01 00 00.
void Put32(std::ofstream& f, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& f, std::uint16_t v) {
    f.put(char(v & 0xFF));
    f.put(char(v >> 8));
}

bool WriteWav(const std::string& path, const engine::AudioClip& c) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const std::uint32_t bytes = std::uint32_t(c.samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk with its
    // header and 8 for the data header make 36, and the samples come on top.
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, std::uint32_t(c.sampleRate));
    // Bytes per second: one channel of two-byte samples, so 44100 Hz would give 88200. The next
    // field is the size of one sample frame, 2 bytes.
    Put32(f, std::uint32_t(c.sampleRate * 2));
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (std::int16_t s : c.samples) Put16(f, std::uint16_t(s));
    return bool(f);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: carpark_sounds DIR\n");
        return 2;
    }
    SoundBank bank;
    for (const std::string& name : SoundBank::Names()) {
        const std::string path = std::string(argv[1]) + "/" + name + ".wav";
        if (!WriteWav(path, *bank.Get(name))) {
            std::fprintf(stderr, "carpark_sounds: cannot write %s\n", path.c_str());
            return 2;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}

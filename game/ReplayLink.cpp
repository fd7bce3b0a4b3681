/*
 * Turns a Replay into a short text code and back. EncodeReplay writes a version byte and a run of
 * varints, then spells the bytes in base64url; DecodeReplay cuts the code out of a link, undoes
 * both steps and checks each number before narrowing it. The two must handle the fields in the
 * same order, and a change of that order needs a new version number. The limits are checked on
 * reading only, so the maker of a Replay has to keep within them.
 */
#include "game/ReplayLink.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr long kMaxFrames = Replay::kMaxFrames;
constexpr int kMaxTaps = Replay::kMaxTaps;

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. The do-while gives 0 a byte of its own.
void PutVarint(std::string& out, std::uint64_t v) {
    do {
        std::uint8_t b = std::uint8_t(v & 0x7f);
        v >>= 7;
        if (v) b |= 0x80;
        out.push_back(char(b));
    } while (v);
}

// Reads one number from position `at` and moves it past the bytes used. Fails when the input ends
// early or when a ninth byte still asks for more, which keeps the shift below 64.
bool GetVarint(const std::string& in, size_t& at, std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 63; shift += 7) {
        if (at >= in.size()) return false;
        const std::uint8_t b = std::uint8_t(in[at++]);
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

std::string Base64Url(const std::string& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Each char passes through uint8_t first: where char is signed, a byte of 0x80 or more
        // would otherwise spread its sign over the higher bits.
        const std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                                std::uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(n >> s) & 63]);
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        // One byte left gives two characters and two bytes give three, without padding. The single
        // byte 01 becomes "AQ".
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left == 2) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        if (left == 2) out.push_back(kAlphabet[(n >> 6) & 63]);
    }
    return out;
}

bool FromBase64Url(std::string_view text, std::string& out) {
    std::uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        int v = -1;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '-')
            v = 62;
        else if (ch == '_')
            v = 63;
        else
            return false;
        // Old bits are left to fall off the top of the unsigned accumulator; only the lowest
        // `bits` of it still count.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xff));
        }
    }
    // A lone sixth of a byte left over is no base64.
    return bits < 6;
}

}  // namespace

// Level 3 with one tap on car 5 after 120 frames and a tail of 90 gives the bytes 01 03 01 78 05
// 5A, spelt "AQMBeAVa".
std::string EncodeReplay(const Replay& r) {
    std::string bytes(1, char(Replay::kVersion));
    PutVarint(bytes, std::uint64_t(r.level));
    PutVarint(bytes, r.taps.size());
    for (const Replay::Tap& t : r.taps) {
        PutVarint(bytes, std::uint64_t(t.frames));
        PutVarint(bytes, std::uint64_t(t.car));
    }
    PutVarint(bytes, std::uint64_t(r.tailFrames));
    return Base64Url(bytes);
}

engine::Result<Replay> DecodeReplay(std::string_view link) {
    std::string_view code = link;
    const size_t at = link.find("replay=");
    if (at != std::string_view::npos) {
        // Skips the seven characters of "replay=" and stops at the next '&', so other parameters
        // may follow the code.
        code = link.substr(at + 7);
        const size_t end = code.find('&');
        if (end != std::string_view::npos) code = code.substr(0, end);
    } else if (link.find('#') != std::string_view::npos ||
               link.find('/') != std::string_view::npos) {
        return engine::Fail("this is not a replay link (its address has no #replay=)");
    }
    std::string bytes;
    if (code.empty() || !FromBase64Url(code, bytes) || bytes.empty())
        return engine::Fail("this replay link is damaged (it is not a replay code)");
    // Checked before any number is read, as the layout of the remaining bytes depends on the
    // version.
    if (std::uint8_t(bytes[0]) != Replay::kVersion)
        return engine::Fail("this replay link was made by another version of the game (format " +
                            std::to_string(int(std::uint8_t(bytes[0]))) + ", this one reads " +
                            std::to_string(Replay::kVersion) + ")");
    Replay r;
    size_t pos = 1;
    std::uint64_t level = 0, taps = 0, v = 0;
    const char* damaged = "this replay link is damaged (it ends too soon or holds too much)";
    // The bounds are tested on the 64-bit values, so the casts to int and long below cannot lose
    // anything.
    if (!GetVarint(bytes, pos, level) || level < 1 || level > 100000 ||
        !GetVarint(bytes, pos, taps) || taps > std::uint64_t(kMaxTaps))
        return engine::Fail(damaged);
    r.level = int(level);
    for (std::uint64_t i = 0; i < taps; ++i) {
        Replay::Tap t;
        if (!GetVarint(bytes, pos, v) || v > std::uint64_t(kMaxFrames))
            return engine::Fail(damaged);
        t.frames = long(v);
        if (!GetVarint(bytes, pos, v) || v > 64 * 1024) return engine::Fail(damaged);
        t.car = int(v);
        r.taps.push_back(t);
    }
    // The last number must also use up the bytes exactly; anything left over counts as damage.
    if (!GetVarint(bytes, pos, v) || v > std::uint64_t(kMaxFrames) || pos != bytes.size())
        return engine::Fail(damaged);
    r.tailFrames = long(v);
    return r;
}

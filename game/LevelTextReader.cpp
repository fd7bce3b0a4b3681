/*
 * Reads a level text in one forward pass straight into the records, with no tree and no error
 * messages. A step that meets something unexpected returns false, which travels up to Read, whose
 * caller then turns to the full reader. Members and Elements handle brackets and commas and call
 * back for each value; the callbacks pick the field by the key's place in the list, which is also
 * its bit in `seen`. Nothing is undone on failure, so the output may be partly filled.
 */
#include "game/LevelTextReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace {

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// One number as JSON writes it; `integer` when it has neither fraction nor exponent.
bool NumberToken(const char*& p, const char* end, std::string_view& token, bool& integer) {
    const char* start = p;
    if (p < end && *p == '-') ++p;
    if (p == end) return false;
    // A leading zero ends the whole part: from 012 only the 0 is taken, and the leftover 12 then
    // fails where a comma or bracket is expected.
    if (*p == '0') {
        ++p;
    } else if (Digit(*p)) {
        while (p < end && Digit(*p)) ++p;
    } else {
        return false;
    }
    integer = true;
    if (p < end && *p == '.') {
        integer = false;
        ++p;
        if (p == end || !Digit(*p)) return false;
        while (p < end && Digit(*p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        integer = false;
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !Digit(*p)) return false;
        while (p < end && Digit(*p)) ++p;
    }
    token = std::string_view(start, size_t(p - start));
    return true;
}

bool ToInt64(std::string_view token, std::int64_t& out) {
    const auto r = std::from_chars(token.data(), token.data() + token.size(), out);
    return r.ec == std::errc() && r.ptr == token.data() + token.size();
}

}  // namespace

bool LevelTextReader::Read(std::string_view text, LevelDataJson& out) {
    LevelTextReader r(text);
    std::uint32_t seen = 0;
    const bool read =
        r.Members({"LevelData"}, seen, [&](size_t) { return r.Level(out.LevelData); });
    // An empty object passes Members, so the bit for LevelData has to be tested as well.
    if (!read || seen != 1) return false;
    r.Space();
    return r.p_ == r.end_;
}

void LevelTextReader::Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

// On a mismatch only white space has been consumed, so a caller can try one character and then
// another, as with a comma and a closing bracket.
bool LevelTextReader::Eat(char c) {
    Space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
}

// Takes plain letters only, enough for the keys listed in this reader; an escape, digit or space
// inside a key gives false. The result is a view into the text.
bool LevelTextReader::Key(std::string_view& key) {
    if (!Eat('"')) return false;
    const char* start = p_;
    while (p_ < end_ && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z'))) ++p_;
    if (p_ == end_ || *p_ != '"') return false;
    key = std::string_view(start, size_t(p_ - start));
    ++p_;
    return Eat(':');
}

// `member(i)` must consume the value after the key. The order of `keys` is a contract with the
// callback and the `seen` masks, and the list may hold at most 32 keys, one per bit.
template <typename Member>
bool LevelTextReader::Members(std::initializer_list<std::string_view> keys, std::uint32_t& seen,
                              Member member) {
    seen = 0;
    if (!Eat('{')) return false;
    if (Eat('}')) return true;
    for (;;) {
        std::string_view key;
        if (!Key(key)) return false;
        size_t i = 0;
        for (std::string_view k : keys) {
            if (k == key) break;
            ++i;
        }
        if (i == keys.size() || (seen >> i) & 1u) return false;  // unknown or written twice
        seen |= 1u << i;
        if (!member(i)) return false;
        if (Eat(',')) continue;
        return Eat('}');
    }
}

template <typename Element>
bool LevelTextReader::Elements(Element element) {
    if (!Eat('[')) return false;
    if (Eat(']')) return true;
    for (;;) {
        if (!element()) return false;
        if (Eat(',')) continue;
        return Eat(']');
    }
}

bool LevelTextReader::Int(int& out) {
    Space();
    std::string_view token;
    bool integer = false;
    std::int64_t v = 0;
    // 1.0 and 1e2 do not count as integers here. The value is read as 64 bits first, so 3000000000
    // is parsed and then turned away by the range test, not cut down to fit.
    if (!NumberToken(p_, end_, token, integer) || !integer || !ToInt64(token, v)) return false;
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = int(v);
    return true;
}

bool LevelTextReader::Float(float& out) {
    Space();
    std::string_view token;
    bool integer = false;
    if (!NumberToken(p_, end_, token, integer)) return false;
    double d = 0;
    if (integer) {
        std::int64_t v = 0;
        if (!ToInt64(token, v)) return false;
        d = double(v);
    } else {
        // strtod as the JSON library uses it; a token that it does not read
        // whole (a locale with another decimal point) is left to the full reader.
        char buf[64];
        // strtod needs a terminated string and the token is only a view into the text; 63
        // characters and the terminator fill the buffer.
        if (token.size() >= sizeof buf) return false;
        token.copy(buf, token.size());
        buf[token.size()] = '\0';
        char* stop = nullptr;
        d = std::strtod(buf, &stop);
        if (stop != buf + token.size()) return false;
    }
    const float f = float(d);
    // 1e39 fits a double but becomes infinite as a float.
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

bool LevelTextReader::Bool(bool& out) {
    Space();
    // substr stops at the end of the text, so a remainder shorter than the word simply compares
    // unequal.
    const std::string_view rest(p_, size_t(end_ - p_));
    if (rest.substr(0, 4) == "true") {
        out = true;
        p_ += 4;
        return true;
    }
    if (rest.substr(0, 5) == "false") {
        out = false;
        p_ += 5;
        return true;
    }
    return false;
}

// `seen` is not looked at afterwards: any coordinate may be missing and keeps its 0.
bool LevelTextReader::Position(CarVector3& out) {
    std::uint32_t seen = 0;
    return Members({"x", "y", "z"}, seen, [&](size_t k) {
        return Float(k == 0 ? out.x : k == 1 ? out.y : out.z);
    });
}

bool LevelTextReader::QueuedCars(std::vector<CarInGarage>& out) {
    return Elements([&] {
        // Fresh for every element, so a missing key reads as 0 and not as the previous car's
        // value.
        CarInGarage c;
        std::uint32_t seen = 0;
        if (!Members({"carColor", "carSize"}, seen,
                     [&](size_t k) { return Int(k == 0 ? c.carColor : c.carSize); }))
            return false;
        out.push_back(c);
        return true;
    });
}

bool LevelTextReader::Car(CarAtrributeJson& out) {
    std::uint32_t seen = 0;
    const bool read =
        Members({"carColor", "carSize", "carPosition", "carDirection", "isMysteryCar"}, seen,
                [&](size_t k) {
                    switch (k) {
                        case 0:
                            return Int(out.carColor);
                        case 1:
                            return Int(out.carSize);
                        case 2:
                            return Position(out.carPosition);
                        case 3:
                            return Int(out.carDirection);
                        default:
                            return Bool(out.isMysteryCar);
                    }
                });
    // Bit 2 is carPosition: colour and position give 1 + 4 = 5, which passes; colour and size give
    // 3, which does not.
    return read && (seen & 4u);  // the position is required
}

bool LevelTextReader::GarageRecord(Garage& out) {
    std::uint32_t seen = 0;
    const bool read = Members({"cars", "garagePosition", "direction"}, seen, [&](size_t k) {
        switch (k) {
            case 0:
                return QueuedCars(out.cars);
            case 1:
                return Position(out.garagePosition);
            default:
                return Int(out.direction);
        }
    });
    // 3 asks for bits 0 and 1, cars and garagePosition; with a direction too, `seen` is 7 and
    // still passes. An empty garage is left to the full reader, which reports it.
    return read && (seen & 3u) == 3u && !out.cars.empty();
}

bool LevelTextReader::Belt(ConveyorBelt& out) {
    std::uint32_t seen = 0;
    const bool read = Members({"conveyorBeltPosition", "cars"}, seen, [&](size_t k) {
        return k == 0 ? Position(out.conveyorBeltPosition) : QueuedCars(out.cars);
    });
    // Both keys are required, but the car list may be empty.
    return read && seen == 3u;
}

bool LevelTextReader::Level(LevelDataAtrribute& out) {
    std::uint32_t seen = 0;
    const bool read = Members(
        {"LevelScaleX", "LevelScaleY", "GuestColor", "CarInfo", "GarageInfo", "ConveyorBeltInfo"},
        seen, [&](size_t k) {
            switch (k) {
                case 0:
                    return Float(out.LevelScaleX);
                case 1:
                    return Float(out.LevelScaleY);
                case 2:
                    return Elements([&] {
                        int c = 0;
                        if (!Int(c)) return false;
                        out.GuestColor.push_back(c);
                        return true;
                    });
                case 3:
                    return Elements([&] {
                        CarAtrributeJson car;
                        if (!Car(car)) return false;
                        out.CarInfo.push_back(car);
                        return true;
                    });
                case 4:
                    return Elements([&] {
                        Garage g;
                        if (!GarageRecord(g)) return false;
                        out.GarageInfo.push_back(std::move(g));
                        return true;
                    });
                default:
                    return Elements([&] {
                        ConveyorBelt b;
                        if (!Belt(b)) return false;
                        out.ConveyorBeltInfo.push_back(std::move(b));
                        return true;
                    });
            }
        });
    // 12 is 4 + 8, the bits of GuestColor and CarInfo; CarInfo alone gives 8 and fails.
    return read && (seen & 12u) == 12u;  // the queue and the board are required
}

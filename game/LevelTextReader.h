#pragma once
// The quick path of ParseLevelText: reads a well-formed level text straight
// into its record, without a JSON tree or a pointer per value. It accepts only
// what the full reader (ParseLevelTree) accepts, with the same values, and
// declines everything else: an unknown key, a string with an escape, null, a
// value of the wrong kind, a number out of range, any syntax fault. The full
// reader then gives the error with its file and pointer (or, for what the
// quick path does not know, reads the text itself). Every level is read at
// start, so the quick path is what start-up pays for.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "game/LevelData.h"

class LevelTextReader {
  public:
    /// True with `out` filled when the text is a level the quick path knows;
    /// false (out unspecified) otherwise.
    static bool Read(std::string_view text, LevelDataJson& out);

  private:
    explicit LevelTextReader(std::string_view text) : p_(text.data()), end_(p_ + text.size()) {}

    void Space();
    bool Eat(char c);
    /// A key of plain ASCII letters, then its colon.
    bool Key(std::string_view& key);
    /// Walks an object's members: `member(i)` reads the value of keys[i]. Each
    /// key is allowed once; bit i of `seen` tells which came.
    template <typename Member>
    bool Members(std::initializer_list<std::string_view> keys, std::uint32_t& seen, Member member);
    template <typename Element>
    bool Elements(Element element);

    bool Int(int& out);
    bool Float(float& out);
    bool Bool(bool& out);
    bool Position(CarVector3& out);
    bool QueuedCars(std::vector<CarInGarage>& out);
    bool Car(CarAtrributeJson& out);
    bool GarageRecord(Garage& out);
    bool Belt(ConveyorBelt& out);
    bool Level(LevelDataAtrribute& out);

    const char* p_;
    const char* end_;
};

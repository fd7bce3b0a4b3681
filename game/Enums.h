#pragma once
// The three enumerations every part of the game speaks. The numbers are what
// level texts and the authored tables store; None is -1 and no value is 0.
#include <cstdint>
#include <string_view>

enum class ColorType : std::int32_t {
    None = -1,
    Red = 1,
    Green = 2,
    Turqouise = 3,
    DarkBlue = 5,
    Orange = 6,
    Pink = 7,
    Yellow = 8,
    Gray = 9,
    Purple = 10,
    Black = 4,  // declared last, valued 4
};

enum class CarType : std::int32_t { None = -1, Seat4 = 1, Seat6 = 2, Seat10 = 3 };

enum class RoadType : std::int32_t { None = -1, Top = 1, Down = 2, Left = 3, Right = 4 };

/// Every ColorType value ordered as unsigned 32-bit numbers: Red ... Purple, None last.
inline constexpr ColorType kAllColors[11] = {
    ColorType::Red,      ColorType::Green,  ColorType::Turqouise, ColorType::Black,
    ColorType::DarkBlue, ColorType::Orange, ColorType::Pink,      ColorType::Yellow,
    ColorType::Gray,     ColorType::Purple, ColorType::None};

std::string_view ColorName(ColorType c);
std::string_view CarTypeName(CarType t);
std::string_view RoadTypeName(RoadType t);

/*
 * Turns enum values into fixed text for display or logs. The returned views point at string
 * literals, so they stay valid for the whole run. The switches have no default: a number that
 * matches no case, which an enum with a fixed 32-bit type may legally hold, drops out of the
 * switch to "Unknown".
 */
#include "game/Enums.h"

std::string_view ColorName(ColorType c) {
    switch (c) {
        case ColorType::None:
            return "None";
        case ColorType::Red:
            return "Red";
        case ColorType::Green:
            return "Green";
        case ColorType::Turqouise:
            return "Turqouise";
        case ColorType::Black:
            return "Black";
        case ColorType::DarkBlue:
            return "DarkBlue";
        case ColorType::Orange:
            return "Orange";
        case ColorType::Pink:
            return "Pink";
        case ColorType::Yellow:
            return "Yellow";
        case ColorType::Gray:
            return "Gray";
        case ColorType::Purple:
            return "Purple";
    }
    // Level texts may carry any integer as a colour.
    return "Unknown";
}

std::string_view CarTypeName(CarType t) {
    switch (t) {
        case CarType::None:
            return "None";
        case CarType::Seat4:
            return "Seat4";
        case CarType::Seat6:
            return "Seat6";
        case CarType::Seat10:
            return "Seat10";
    }
    // A CarType cast from 0 or 4 ends here, as the named values are -1, 1, 2 and 3.
    return "Unknown";
}

std::string_view RoadTypeName(RoadType t) {
    switch (t) {
        case RoadType::None:
            return "None";
        case RoadType::Top:
            return "Top";
        case RoadType::Down:
            return "Down";
        case RoadType::Left:
            return "Left";
        case RoadType::Right:
            return "Right";
    }
    return "Unknown";
}

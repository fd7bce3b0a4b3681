/*
 * Turns a level text into a LevelDataJson and converts level units to world positions. The text
 * first goes to LevelTextReader; when that declines, the same text is parsed into a JSON tree and
 * read again, value by value, through one JsonReader. The record readers share that reader and
 * rely on it keeping the first error, so they mostly run on after a failed read and leave the
 * verdict to ok().
 */
#include "game/LevelData.h"

#include <string>

#include "game/JsonReader.h"
#include "game/LevelTextReader.h"

namespace {

constexpr auto Required = JsonReader::Required;
constexpr auto Optional = JsonReader::Optional;

// Position objects must be there; a missing coordinate reads as 0.
bool ReadPosition(JsonReader& r, const Json& record, const std::string& at, const char* key,
                  CarVector3& out) {
    const Json* p = r.Object(record, at, key, Required);
    if (!p) return false;
    const std::string pat = JsonChild(at, key);
    r.Float(*p, pat, "x", out.x, Optional);
    r.Float(*p, pat, "y", out.y, Optional);
    r.Float(*p, pat, "z", out.z, Optional);
    return r.ok();
}

// A missing colour or size stays 0, and an empty array is accepted here; ReadGarage refuses it for
// garages, while a belt may be empty.
bool ReadQueuedCars(JsonReader& r, const Json& record, const std::string& at,
                    std::vector<CarInGarage>& out) {
    const Json* cars = r.Array(record, at, "cars", Required);
    if (!cars) return false;
    const std::string cat = JsonChild(at, "cars");
    out.reserve(cars->size());
    for (size_t i = 0; i < cars->size() && r.ok(); ++i) {
        const std::string eat = JsonChild(cat, i);
        const Json& e = (*cars)[i];
        CarInGarage c;
        if (!r.ExpectObject(e, eat)) break;
        r.Int(e, eat, "carColor", c.carColor, Optional);
        r.Int(e, eat, "carSize", c.carSize, Optional);
        out.push_back(c);
    }
    return r.ok();
}

bool ReadCar(JsonReader& r, const Json& e, const std::string& at, CarAtrributeJson& car) {
    if (!r.ExpectObject(e, at)) return false;
    r.Int(e, at, "carColor", car.carColor, Optional);
    r.Int(e, at, "carSize", car.carSize, Optional);
    ReadPosition(r, e, at, "carPosition", car.carPosition);
    r.Int(e, at, "carDirection", car.carDirection, Optional);
    r.Bool(e, at, "isMysteryCar", car.isMysteryCar, Optional);
    return r.ok();
}

bool ReadGarage(JsonReader& r, const Json& e, const std::string& at, Garage& g) {
    if (!r.ExpectObject(e, at)) return false;
    // Stops here on a bad list, so the emptiness test below judges only a list that was read in
    // full.
    if (!ReadQueuedCars(r, e, at, g.cars)) return false;
    if (g.cars.empty()) return r.Fail(JsonChild(at, "cars"), "a garage needs at least one car");
    ReadPosition(r, e, at, "garagePosition", g.garagePosition);
    r.Int(e, at, "direction", g.direction, Optional);
    return r.ok();
}

bool ReadBelt(JsonReader& r, const Json& e, const std::string& at, ConveyorBelt& b) {
    if (!r.ExpectObject(e, at)) return false;
    ReadPosition(r, e, at, "conveyorBeltPosition", b.conveyorBeltPosition);
    ReadQueuedCars(r, e, at, b.cars);
    return r.ok();
}

// Reads an array member element by element with `read`; absent optional → empty.
template <typename T, typename ReadFn>
void ReadList(JsonReader& r, const Json& object, const std::string& at, const char* key,
              JsonReader::Need need, std::vector<T>& out, ReadFn read) {
    // The caller gets no result: a null list is either an absent optional key or an error already
    // held in r, and ParseLevelTree tells the two apart with ok().
    const Json* list = r.Array(object, at, key, need);
    if (!list) return;
    // Pointers grow with the descent: /LevelData, then /LevelData/CarInfo, then
    // /LevelData/CarInfo/2 for the third car.
    const std::string lat = JsonChild(at, key);
    out.reserve(list->size());
    for (size_t i = 0; i < list->size() && r.ok(); ++i) {
        T item;
        if (read(r, (*list)[i], JsonChild(lat, i), item)) out.push_back(std::move(item));
    }
}

}  // namespace

engine::Result<LevelDataJson> ParseLevelText(std::string_view text, std::string_view fileName) {
    // A failed quick read can leave this half filled, so the tree path starts from a record of its
    // own.
    LevelDataJson quick;
    if (LevelTextReader::Read(text, quick)) return quick;
    return ParseLevelTree(text, fileName);
}

engine::Result<LevelDataJson> ParseLevelTree(std::string_view text, std::string_view fileName) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    const Json& root = doc.value();

    JsonReader r(fileName);
    if (!r.ExpectRoot(root)) return r.TakeError();
    LevelDataJson out;
    const Json* level = r.Object(root, "", "LevelData", Required);
    if (!level) return r.TakeError();
    const std::string at = "/LevelData";
    LevelDataAtrribute& d = out.LevelData;

    r.Float(*level, at, "LevelScaleX", d.LevelScaleX, Optional);
    r.Float(*level, at, "LevelScaleY", d.LevelScaleY, Optional);
    ReadList(r, *level, at, "GuestColor", Required, d.GuestColor,
             [](JsonReader& rr, const Json& v, const std::string& vat, int& c) {
                 return rr.AsInt(v, vat, c);
             });
    ReadList(r, *level, at, "CarInfo", Required, d.CarInfo, ReadCar);
    ReadList(r, *level, at, "GarageInfo", Optional, d.GarageInfo, ReadGarage);
    ReadList(r, *level, at, "ConveyorBeltInfo", Optional, d.ConveyorBeltInfo, ReadBelt);
    // One test covers all the reads above; a partly read level is not returned.
    if (!r.ok()) return r.TakeError();
    return out;
}

// Level scales 2 and 0 give 1.23 on both axes; 2 and 1.5 are used as they stand.
LevelScale LevelScales(const LevelDataAtrribute& data) {
    if (data.LevelScaleY == 0) return LevelScale{1.23f, 1.23f};
    return LevelScale{data.LevelScaleX, data.LevelScaleY};
}

// Level y becomes world z: with both scales 1.23, the level point (3, -2) stands at (3.69, 0,
// -2.46).
engine::Vec3 BoardPosition(CarVector3 p, float sx, float sz) {
    return engine::Vec3(p.x * sx, 0.0f, p.y * sz);
}

/*
 * Turns the text of each config table into plain structs, or into one error that names the file
 * and the place in it. A parser opens the JSON strictly, makes a JsonReader for the file name and
 * passes it down through the helpers. A helper that returns false has left its error in that
 * reader, and the parser hands it back with TakeError. Paths are built on the way down, so nested
 * helpers take their parent's path. CheckSizeTemplates is the one check across two files and runs
 * on tables already parsed.
 */
#include "game/ConfigAssets.h"

#include <cmath>
#include <initializer_list>

#include "game/JsonReader.h"

namespace {

constexpr auto Required = JsonReader::Required;

// The test runs on the plain integer, before the cast to ColorType. 0 is refused along with 11 and
// -2, so a file cannot bring in a colour the enum's users do not expect.
bool IsColorValue(int v) {
    return v == -1 || (v >= 1 && v <= 10);
}

// Fills a local material and copies it to `out` only at the end, so a refused entry leaves the
// caller's material as it was.
bool ReadMaterial(JsonReader& r, const Json& v, const std::string& at, engine::Material& out) {
    if (!r.ExpectObject(v, at)) return false;
    engine::Material m;
    r.String(v, at, "name", m.name, Required);
    r.Vec3(v, at, "rgb", m.color, Required);
    if (!r.ok()) return false;
    if (m.name.empty()) return r.Fail(JsonChild(at, "name"), "expected a non-empty name");
    // Channels are fractions, with 0 and 1 both allowed. A colour written as 255, 0, 0 is refused,
    // and the error points at the channel rather than the whole triple.
    for (int i = 0; i < 3; ++i)
        if (m.color[i] < 0 || m.color[i] > 1)
            return r.Fail(JsonChild(JsonChild(at, "rgb"), size_t(i)),
                          "expected a colour channel from 0 to 1");
    out = m;
    return true;
}

// Appends the entries to `out` in file order. That order matters later, because CheckSizeTable
// looks at a table's first entries by position. An empty list passes here.
bool ReadColorTable(JsonReader& r, const Json& root, const char* key, MaterialSO& out) {
    const Json* table = r.Object(root, "", key, Required);
    if (!table) return false;
    const std::string tat = JsonChild("", key);
    const Json* list = r.Array(*table, tat, "colorAttributes", Required);
    if (!list) return false;
    const std::string lat = JsonChild(tat, "colorAttributes");
    std::map<ColorType, size_t> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string eat = JsonChild(lat, i);
        const Json& e = (*list)[i];
        if (!r.ExpectObject(e, eat)) return false;
        int color = 0;
        ColorAttribute a;
        if (!r.Int(e, eat, "carColorType", color, Required)) return false;
        if (!IsColorValue(color))
            return r.Fail(JsonChild(eat, "carColorType"),
                          "colour value " + std::to_string(color) +
                              " is not a colour (1 to 10, or -1 for None)");
        a.carColorType = ColorType(color);
        const Json* m = r.Member(e, eat, "material", Required);
        if (!m || !ReadMaterial(r, *m, JsonChild(eat, "material"), a.material)) return false;
        // emplace leaves an existing colour alone, so on a repeat `it` still holds the first
        // position. With one colour at entries 2 and 5, the error is placed at 5 and points back
        // to 2.
        auto [it, fresh] = seen.emplace(a.carColorType, i);
        if (!fresh)
            return r.Fail(JsonChild(eat, "carColorType"),
                          "colour " + std::string(ColorName(a.carColorType)) +
                              " is already in this table at " + JsonChild(lat, it->second));
        out.colorAttributes.push_back(a);
    }
    return true;
}

// The lookup fills every map in one pass over the general table, taking entry i
// of each size table: a size table must be at least as long, and the general
// colours must all turn up among those first entries.
bool CheckSizeTable(JsonReader& r, const MaterialSO& general, const MaterialSO& table,
                    const char* key) {
    const std::string gat = "/carMaterialConfig/colorAttributes";
    const std::string tat = JsonChild(JsonChild("", key), "colorAttributes");
    const size_t n = general.colorAttributes.size();
    // This has to come before the search below, which indexes the size table up to n without
    // looking at its length.
    if (table.colorAttributes.size() < n)
        return r.Fail(tat, std::to_string(table.colorAttributes.size()) +
                               " entries, fewer than the " + std::to_string(n) + " of " + gat);
    // Order within the first n entries is free, but position n and beyond does not count. With 3
    // general colours and a size table of 5, a general colour that stands only at index 3 is
    // refused although the table holds it. Colours the general table lacks must therefore come
    // after the shared ones.
    for (size_t g = 0; g < n; ++g) {
        ColorType c = general.colorAttributes[g].carColorType;
        bool found = false;
        for (size_t i = 0; i < n && !found; ++i) found = table.colorAttributes[i].carColorType == c;
        if (!found)
            return r.Fail(tat, "no entry for " + std::string(ColorName(c)) + " among its first " +
                                   std::to_string(n) + " (the length of " + gat + ")");
    }
    return true;
}

// Keyed lists (size and direction tables): the index must be unique.
bool CheckUniqueIndex(JsonReader& r, std::map<int, size_t>& seen, int index, size_t i,
                      const std::string& lat, const char* what) {
    auto [it, fresh] = seen.emplace(index, i);
    if (fresh) return true;
    return r.Fail(JsonChild(JsonChild(lat, i), "index"),
                  std::string(what) + " key " + std::to_string(index) + " is already used by " +
                      JsonChild(lat, it->second));
}

// Zero fails as well as negative numbers, and so would a NaN, because the test asks for v > 0
// instead of ruling out v <= 0.
bool Positive(JsonReader& r, const std::string& at, const char* key, float v) {
    if (v > 0) return true;
    return r.Fail(JsonChild(at, key), "expected a number above 0");
}

// Both points are read before ok() is asked, so a failure in either one makes the result false.
bool ReadSides(JsonReader& r, const Json& t, const std::string& at, const char* key,
               engine::Vec3& left, engine::Vec3& right) {
    const Json* s = r.Object(t, at, key, Required);
    if (!s) return false;
    const std::string sat = JsonChild(at, key);
    r.Vec3(*s, sat, "left", left, Required);
    r.Vec3(*s, sat, "right", right, Required);
    return r.ok();
}

// Collects the keyframes in a local list and sets `curve` only once the whole list has passed.
bool ReadCurve(JsonReader& r, const Json& t, const std::string& at, engine::Curve& curve) {
    std::vector<engine::Keyframe> out;
    const Json* keys = r.Array(t, at, "curve", Required);
    if (!keys) return false;
    const std::string cat = JsonChild(at, "curve");
    for (size_t i = 0; i < keys->size(); ++i) {
        const std::string kat = JsonChild(cat, i);
        const Json& k = (*keys)[i];
        if (!r.ExpectObject(k, kat)) return false;
        engine::Keyframe key;
        r.Float(k, kat, "time", key.time, Required);
        r.Float(k, kat, "value", key.value, Required);
        r.Float(k, kat, "inTangent", key.inTangent, Required);
        r.Float(k, kat, "outTangent", key.outTangent, Required);
        if (!r.ok()) return false;
        // Equal times are refused too: 0, 0.5, 0.5, 1 fails at the third key. Together with the
        // end checks below, this keeps every inner key strictly between time 0 and time 1.
        if (!out.empty() && key.time <= out.back().time)
            return r.Fail(JsonChild(kat, "time"), "keyframe times must increase");
        out.push_back(key);
    }
    // Moves are eased over their whole length: start at rest, end on target.
    if (out.size() < 2) return r.Fail(cat, "expected at least 2 keyframes");
    // The comparisons are exact, which works because float holds 0 and 1 exactly; a last value of
    // 0.999 is refused. Only the two ends are fixed, so values in between may go past 1 or below
    // 0.
    if (out.front().time != 0 || out.front().value != 0)
        return r.Fail(JsonChild(cat, size_t(0)), "the first keyframe must be time 0, value 0");
    if (out.back().time != 1 || out.back().value != 1)
        return r.Fail(JsonChild(cat, out.size() - 1), "the last keyframe must be time 1, value 1");
    curve = engine::Curve(std::move(out));
    return true;
}

// Fills `c` in place and returns at the first stage that fails, so after a failure it is half
// written and the caller must drop it. The stages run in this order because later checks use
// earlier values. The name is not read here: the caller sets it from the template's key.
bool ReadTemplate(JsonReader& r, const Json& t, const std::string& at, CarTemplateConfig& c) {
    if (!r.ExpectObject(t, at)) return false;
    int carType = 0;
    if (!r.Int(t, at, "carType", carType, Required)) return false;
    // Tested while still an int, so only 1, 2 or 3 is ever cast to CarType.
    if (carType < 1 || carType > 3)
        return r.Fail(JsonChild(at, "carType"), "expected 1 (Seat4), 2 (Seat6) or 3 (Seat10)");
    c.carType = CarType(carType);
    if (!r.Int(t, at, "passengerAmount", c.passengerAmount, Required)) return false;
    if (c.passengerAmount < 1)
        return r.Fail(JsonChild(at, "passengerAmount"), "expected at least 1 seat");
    if (!r.Vec3(t, at, "size", c.size, Required)) return false;
    for (int i = 0; i < 3; ++i)
        if (!(c.size[i] > 0))
            return r.Fail(JsonChild(JsonChild(at, "size"), size_t(i)), "expected a number above 0");

    r.Float(t, at, "raycastLenght", c.raycastLenght, Required);
    r.Float(t, at, "stuckSpeed", c.stuckSpeed, Required);
    r.Float(t, at, "moveToSlotSpeed", c.moveToSlotSpeed, Required);
    r.Float(t, at, "maxTimeToMove", c.maxTimeToMove, Required);
    r.Float(t, at, "minTimeToMove", c.minTimeToMove, Required);
    r.Float(t, at, "rotationTime", c.rotationTime, Required);
    if (!r.ok()) return false;
    if (!Positive(r, at, "raycastLenght", c.raycastLenght) ||
        !Positive(r, at, "stuckSpeed", c.stuckSpeed) ||
        !Positive(r, at, "moveToSlotSpeed", c.moveToSlotSpeed) ||
        !Positive(r, at, "minTimeToMove", c.minTimeToMove))
        return false;
    // minTimeToMove is above 0 by now, so this keeps maxTimeToMove above 0 as well. Equal values
    // pass: with a minimum of 0.2, a maximum of 0.2 is accepted and 0.1 is not.
    if (c.maxTimeToMove < c.minTimeToMove)
        return r.Fail(JsonChild(at, "maxTimeToMove"), "expected at least minTimeToMove");
    // Unlike the speeds and move times, a rotation time of 0 is allowed.
    if (c.rotationTime < 0) return r.Fail(JsonChild(at, "rotationTime"), "expected 0 or more");

    if (!ReadSides(r, t, at, "rayOrigins", c.rayLeft, c.rayRight)) return false;
    if (!ReadSides(r, t, at, "points", c.pointLeft, c.pointRight)) return false;
    if (!r.Vec3(t, at, "passengerGetIn", c.passengerGetIn, Required)) return false;

    // passengerAmount is at least 1 by this point, so an empty list gets through the loop but
    // fails the count below.
    const Json* seats = r.Array(t, at, "seats", Required);
    if (!seats) return false;
    const std::string sat = JsonChild(at, "seats");
    for (size_t i = 0; i < seats->size(); ++i) {
        engine::Vec3 s{0, 0, 0};
        if (!r.AsVec3((*seats)[i], JsonChild(sat, i), s)) return false;
        c.seats.push_back(s);
    }
    // One seated figure per seat: boarding shows figure k for passenger k.
    if (int(c.seats.size()) != c.passengerAmount)
        return r.Fail(sat, std::to_string(c.seats.size()) + " seats, but passengerAmount is " +
                               std::to_string(c.passengerAmount));
    return ReadCurve(r, t, at, c.curve);
}

// The key check runs only when all three points were read, so a bad or missing point is reported
// ahead of an unknown key. The points themselves have no range to keep.
bool ReadGarage(JsonReader& r, const Json& root, GarageTemplateConfig& g) {
    const Json* t = r.Object(root, "", "garage", Required);
    if (!t) return false;
    const std::string at = "/garage";
    r.Vec3(*t, at, "spawnPos", g.spawnPos, Required);
    r.Vec3(*t, at, "checkLeft", g.checkLeft, Required);
    r.Vec3(*t, at, "checkRight", g.checkRight, Required);
    return r.ok() && r.OnlyKeys(*t, at, {"spawnPos", "checkLeft", "checkRight"});
}

// Types and unknown keys come first, then the values, because the position checks need a carSpace
// already known to be above 0. speedTexture has no range check, so zero and negative values load.
bool ReadBelt(JsonReader& r, const Json& root, BeltTemplateConfig& b) {
    const Json* t = r.Object(root, "", "belt", Required);
    if (!t) return false;
    const std::string at = "/belt";
    r.Float(*t, at, "carSpace", b.carSpace, Required);
    r.Float(*t, at, "carSpeed", b.carSpeed, Required);
    r.Float(*t, at, "targetX", b.targetX, Required);
    r.Float(*t, at, "speedTexture", b.speedTexture, Required);
    r.Vec3(*t, at, "spawnPoint", b.spawnPoint, Required);
    r.Vec3(*t, at, "left", b.left, Required);
    r.Vec3(*t, at, "rigt", b.rigt, Required);
    if (!r.ok() || !r.OnlyKeys(*t, at,
                               {"carSpace", "carSpeed", "targetX", "speedTexture", "spawnPoint",
                                "left", "rigt"}))
        return false;
    if (!Positive(r, at, "carSpace", b.carSpace) || !Positive(r, at, "carSpeed", b.carSpeed))
        return false;
    // A moved-back car lands where the tail started; with the spawn point more
    // than one spacing short of the end it arrives early and the row closes up.
    const float d = b.targetX - b.spawnPoint.x;
    // d is how far the spawn point lies short of the end, and it must be from 0 to carSpace, both
    // included. With targetX 10 and carSpace 3, a spawn x from 7 to 10 passes, 11 fails here and 6
    // fails at the next check.
    if (d < 0)
        return r.Fail(JsonChild(JsonChild(at, "spawnPoint"), size_t(0)),
                      "the belt runs towards +x: expected at most targetX");
    if (d > b.carSpace)
        return r.Fail(JsonChild(JsonChild(at, "spawnPoint"), size_t(0)),
                      "more than carSpace short of targetX: the row would close up");
    // Equal x values pass. With left at 2 and rigt at 5, a car at 3 would be right of `left` and
    // also left of `rigt`, so it would be told both to show and to hide.
    if (b.left.x < b.rigt.x)
        return r.Fail(JsonChild(JsonChild(at, "left"), size_t(0)),
                      "expected at least rigt's x: a car between them would flicker");
    return true;
}

}  // namespace

// All the reads run in a row and one ok() covers them; the signs are checked only after that, on
// values known to be integers.
engine::Result<CoinSO> ParseCoinSO(std::string_view text, std::string_view fileName) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    JsonReader r(fileName);
    if (!r.ExpectRoot(doc.value())) return r.TakeError();
    const Json* root = &doc.value();
    CoinSO c;
    r.Int(*root, "", "seat4coin", c.seat4coin, Required);
    r.Int(*root, "", "seat6coin", c.seat6coin, Required);
    r.Int(*root, "", "seat10coin", c.seat10coin, Required);
    r.Int(*root, "", "sortCoin", c.sortCoin, Required);
    r.Int(*root, "", "shuffleCoin", c.shuffleCoin, Required);
    r.Int(*root, "", "vipSlotCoin", c.vipSlotCoin, Required);
    // The one key that may be absent. The 60 set in CoinSO then stands, and it goes through the
    // sign check below like the rest.
    r.Int(*root, "", "hintCoin", c.hintCoin, JsonReader::Optional);
    r.Int(*root, "", "revivalCoin", c.revivalCoin, Required);
    r.Int(*root, "", "rewardCoin", c.rewardCoin, Required);
    if (!r.ok()) return r.TakeError();
    // Pairs each value with its key so that the error can name it. A new coin field needs a line
    // here as well as a read above, or a negative amount would load.
    const std::pair<const char*, int> all[] = {
        {"seat4coin", c.seat4coin},     {"seat6coin", c.seat6coin},
        {"seat10coin", c.seat10coin},   {"sortCoin", c.sortCoin},
        {"shuffleCoin", c.shuffleCoin}, {"vipSlotCoin", c.vipSlotCoin},
        {"hintCoin", c.hintCoin},
        {"revivalCoin", c.revivalCoin}, {"rewardCoin", c.rewardCoin}};
    for (const auto& [key, value] : all)
        if (value < 0) {
            r.Fail(JsonChild("", key), "expected 0 or more coins");
            return r.TakeError();
        }
    return c;
}

namespace {
// The size and direction tables share one shape: a list of entries, each an
// integer key ("index") and a value, keys unique.
template <typename Entry, typename ReadValue>
engine::Result<std::vector<Entry>> ParseKeyedTable(std::string_view text, std::string_view fileName,
                                                   const char* listKey, const char* what,
                                                   ReadValue readValue) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    JsonReader r(fileName);
    if (!r.ExpectRoot(doc.value())) return r.TakeError();
    const Json* list = r.Array(doc.value(), "", listKey, Required);
    if (!list) return r.TakeError();
    const std::string lat = std::string("/") + listKey;
    // `out` keeps the file's order, while `seen` serves only to find repeats. Any integer will do
    // as an index, gaps included, and an empty list gives an empty table.
    std::vector<Entry> out;
    std::map<int, size_t> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string eat = JsonChild(lat, i);
        const Json& e = (*list)[i];
        Entry a;
        // The chain fixes the order: object, key, value, then uniqueness. An entry with both a bad
        // value and a repeated key is therefore reported for its value.
        if (!r.ExpectObject(e, eat) || !r.Int(e, eat, "index", a.index, Required) ||
            !readValue(r, e, eat, a) || !CheckUniqueIndex(r, seen, a.index, i, lat, what))
            return r.TakeError();
        out.push_back(a);
    }
    return out;
}
}  // namespace

// Adds only the reading of `prefab` to ParseKeyedTable. Whether a template of that name exists is
// not asked here, since templates come from another file; CheckSizeTemplates does that once both
// are parsed.
engine::Result<CarSizeSO> ParseCarSizeSO(std::string_view text, std::string_view fileName) {
    auto list = ParseKeyedTable<CarSizeAttribute>(
        text, fileName, "sizeAttributes", "size",
        [](JsonReader& r, const Json& e, const std::string& at, CarSizeAttribute& a) {
            return r.String(e, at, "prefab", a.prefab, Required);
        });
    if (!list.ok()) return engine::Fail(list.error());
    return CarSizeSO{std::move(list.value())};
}

// Takes the same path as the size table, with a vector as the value. This function neither limits
// nor wraps the angles.
engine::Result<CarDirectionSO> ParseCarDirectionSO(std::string_view text,
                                                   std::string_view fileName) {
    auto list = ParseKeyedTable<DirectionAttribute>(
        text, fileName, "directions", "direction",
        [](JsonReader& r, const Json& e, const std::string& at, DirectionAttribute& a) {
            return r.Vec3(e, at, "direction", a.direction, Required);
        });
    if (!list.ok()) return engine::Fail(list.error());
    return CarDirectionSO{std::move(list.value())};
}

// Reads the four colour tables and the cover material before comparing any of them, because
// CheckSizeTable needs complete tables. A bad entry in the last table is thus reported ahead of a
// colour missing from the first.
engine::Result<CarMaterialsConfig> ParseCarMaterials(std::string_view text,
                                                     std::string_view fileName) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    JsonReader r(fileName);
    if (!r.ExpectRoot(doc.value())) return r.TakeError();
    const Json* root = &doc.value();
    CarMaterialsConfig out;
    if (!ReadColorTable(r, *root, "carMaterialConfig", out.carMaterialConfig) ||
        !ReadColorTable(r, *root, "seat4Config", out.seat4Config) ||
        !ReadColorTable(r, *root, "seat6Config", out.seat6Config) ||
        !ReadColorTable(r, *root, "seat8Config", out.seat8Config))
        return r.TakeError();
    // The cover follows the same rules as a table's material: a non-empty name and channels from 0
    // to 1.
    const Json* secret = r.Member(*root, "", "secretCar", Required);
    if (!secret || !ReadMaterial(r, *secret, "/secretCar", out.secretCar)) return r.TakeError();
    // Each size table is held against the general one alone, so the three may differ from each
    // other in length and in their extra colours.
    if (!CheckSizeTable(r, out.carMaterialConfig, out.seat4Config, "seat4Config") ||
        !CheckSizeTable(r, out.carMaterialConfig, out.seat6Config, "seat6Config") ||
        !CheckSizeTable(r, out.carMaterialConfig, out.seat8Config, "seat8Config"))
        return r.TakeError();
    return out;
}

// The root object is itself the table: each key is a template's name and its value holds the
// fields. That key is what a size entry's `prefab` has to match. One bad template refuses the
// whole file.
engine::Result<CarTemplates> ParseCarTemplates(std::string_view text, std::string_view fileName) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    JsonReader r(fileName);
    if (!r.ExpectRoot(doc.value())) return r.TakeError();
    const Json* root = &doc.value();
    if (root->empty()) {
        r.Fail("", "expected at least one car template");
        return r.TakeError();
    }
    CarTemplates out;
    for (auto it = root->begin(); it != root->end(); ++it) {
        CarTemplateConfig c;
        c.name = it.key();
        if (!ReadTemplate(r, it.value(), JsonChild("", it.key()), c)) return r.TakeError();
        // The map's pair builds its key before its value, so the name is copied before `c` is
        // moved from.
        out.emplace(c.name, std::move(c));
    }
    return out;
}

// Both sections are required. The root's own keys are checked last, so a fault inside a section is
// reported ahead of an unknown key beside it.
engine::Result<GarageBeltConfig> ParseGarageBelt(std::string_view text, std::string_view fileName) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    JsonReader r(fileName);
    if (!r.ExpectRoot(doc.value())) return r.TakeError();
    GarageBeltConfig out;
    if (!ReadGarage(r, doc.value(), out.garage) || !ReadBelt(r, doc.value(), out.belt) ||
        !r.OnlyKeys(doc.value(), "", {"garage", "belt"}))
        return r.TakeError();
    return out;
}

// Looks up each size's template by exact name and stops at the first one missing, placing the
// error at the size entry and naming the file that was searched. The check goes one way: a
// template that no size names is accepted, and several sizes may share one.
engine::Result<void> CheckSizeTemplates(const CarSizeSO& sizes, std::string_view sizesFile,
                                        const CarTemplates& templates,
                                        std::string_view templatesFile) {
    for (size_t i = 0; i < sizes.sizeAttributes.size(); ++i) {
        const std::string& name = sizes.sizeAttributes[i].prefab;
        if (templates.count(name) == 0)
            return engine::Fail(std::string(sizesFile) + ": " +
                                JsonChild(JsonChild("/sizeAttributes", i), "prefab") +
                                ": no car template \"" + name + "\" in " +
                                std::string(templatesFile));
    }
    return {};
}

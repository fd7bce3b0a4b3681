/*
 * Reads the layout text section by section into a SceneLayout and checks it on the way. One
 * JsonReader goes through all the sections and carries the error state: loops stop and extra
 * checks are skipped once it is no longer ok. The caller gets a layout only if the reader is still
 * ok at the end, otherwise the error.
 */
#include "game/SceneLayout.h"

#include "game/JsonReader.h"

namespace {
using R = JsonReader;

// Reads a required two-number array stored under a key. For places and sizes on the ground the
// second number is a z value, although it lands in out.y.
bool Vec2(JsonReader& r, const Json& obj, const std::string& at, std::string_view key,
          engine::Vec2& out) {
    const Json* v = r.Array(obj, at, key, R::Required);
    if (!v) return false;
    const std::string p = JsonChild(at, key);
    if (v->size() != 2) return r.Fail(p, "expected an array of 2 numbers");
    return r.AsFloat((*v)[0], JsonChild(p, 0), out.x) && r.AsFloat((*v)[1], JsonChild(p, 1), out.y);
}
}  // namespace

engine::Result<SceneLayout> ParseSceneLayout(std::string_view text, std::string_view fileName) {
    auto parsed = ParseJsonStrict(text, fileName);
    // Without a parsed document there is no root to read, so this error is returned at once, as is
    // a root that is not an object.
    if (!parsed.ok()) return engine::Fail(parsed.error());
    const Json& root = parsed.value();
    JsonReader r(fileName);
    SceneLayout L;
    if (!r.ExpectObject(root, "")) return r.TakeError();

    if (const Json* cam = r.Object(root, "", "camera", R::Required)) {
        r.Vec3(*cam, "/camera", "position", L.cameraPosition, R::Required);
        r.Vec3(*cam, "/camera", "lookAt", L.cameraLookAt, R::Required);
        r.Float(*cam, "/camera", "fieldOfView", L.fieldOfView, R::Required);
        Vec2(r, *cam, "/camera", "targetSize", L.targetSize);
        // The only camera key marked optional; SceneLayout starts it at 24.
        r.Float(*cam, "/camera", "margin", L.framingMargin, R::Optional);
    }
    if (const Json* b = r.Object(root, "", "board", R::Required)) {
        r.Vec3(*b, "/board", "center", L.boardCenter, R::Required);
        Vec2(r, *b, "/board", "size", L.boardSize);
    }
    if (const Json* roads = r.Array(root, "", "roads", R::Required)) {
        // Testing r.ok() in the condition ends the loop at the first bad entry.
        for (size_t i = 0; i < roads->size() && r.ok(); ++i) {
            const std::string p = JsonChild("/roads", i);
            const Json& e = (*roads)[i];
            if (!r.ExpectObject(e, p)) break;
            RoadPiece piece;
            int type = 0;
            r.Int(e, p, "roadType", type, R::Required);
            r.Vec3(e, p, "center", piece.center, R::Required);
            r.Vec3(e, p, "size", piece.size, R::Required);
            // The range is judged only if the reads above succeeded; otherwise a failed read, with
            // type still 0, would be reported as a bad road type too. A piece with a bad type is
            // still added below, but the reader is then no longer ok and the whole layout is
            // dropped.
            if (r.ok() && (type < 1 || type > 4))
                r.Fail(JsonChild(p, "roadType"),
                       "must be 1 (Top), 2 (Down), 3 (Left) or 4 (Right)");
            piece.roadType = RoadType(type);
            L.roads.push_back(piece);
        }
        if (r.ok() && L.roads.empty()) r.Fail("/roads", "the board needs road pieces");
    }
    if (const Json* w = r.Object(root, "", "waypoints", R::Required)) {
        r.Vec3(*w, "/waypoints", "roadRight", L.roadRight, R::Required);
        r.Vec3(*w, "/waypoints", "roadLeft", L.roadLeft, R::Required);
        r.Vec3(*w, "/waypoints", "roadDownLeft", L.roadDownLeft, R::Required);
        r.Vec3(*w, "/waypoints", "roadDownRight", L.roadDownRight, R::Required);
    }
    if (const Json* s = r.Object(root, "", "slots", R::Required)) {
        r.Float(*s, "/slots", "distanceFromRoadToSlot", L.distanceFromRoadToSlot, R::Required);
        r.Float(*s, "/slots", "parkZ", L.parkZ, R::Required);
        r.Float(*s, "/slots", "heading", L.slotHeading, R::Required);
        r.Float(*s, "/slots", "vip", L.vipSlot, R::Required);
        if (const Json* open = r.Array(*s, "/slots", "open", R::Required)) {
            for (size_t i = 0; i < open->size() && r.ok(); ++i) {
                float x = 0;
                // Values are added in file order, and that order is the slots' priority.
                if (r.AsFloat((*open)[i], JsonChild("/slots/open", i), x)) L.openSlots.push_back(x);
            }
            if (r.ok() && L.openSlots.empty())
                r.Fail("/slots/open", "needs at least one always-open slot");
        }
        if (const Json* ads = r.Array(*s, "/slots", "ads", R::Required)) {
            for (size_t i = 0; i < ads->size() && r.ok(); ++i) {
                const std::string p = JsonChild("/slots/ads", i);
                if (!r.ExpectObject((*ads)[i], p)) break;
                AdsSlotPlace a;
                r.Int((*ads)[i], p, "slotIndex", a.slotIndex, R::Required);
                r.Float((*ads)[i], p, "x", a.x, R::Required);
                // The index has to be the position in the array plus one: the third entry must say
                // 3. Gaps, duplicates and a changed order are all refused.
                if (r.ok() && a.slotIndex != int(i) + 1)
                    r.Fail(JsonChild(p, "slotIndex"), "ads slots are ranked 1, 2, ... in order");
                L.adsSlots.push_back(a);
            }
        }
    }
    if (const Json* pl = r.Object(root, "", "plane", R::Required)) {
        r.Vec3(*pl, "/plane", "start", L.planeStart, R::Required);
        r.Float(*pl, "/plane", "moveTime", L.planeMoveTime, R::Required);
        r.Float(*pl, "/plane", "rotationTime", L.planeRotationTime, R::Required);
        r.Float(*pl, "/plane", "moveOutTime", L.planeMoveOutTime, R::Required);
    }
    if (const Json* q = r.Object(root, "", "queue", R::Required)) {
        if (const Json* places = r.Array(*q, "/queue", "places", R::Required)) {
            for (size_t i = 0; i < places->size() && r.ok(); ++i) {
                const std::string p = JsonChild("/queue/places", i);
                const Json& e = (*places)[i];
                engine::Vec2 v;
                // The Vec2 helper looks its array up by key in an object; these pairs are bare
                // array elements, so their shape is checked here by hand.
                if (!e.is_array() || e.size() != 2) {
                    r.Fail(p, "expected [x, z]");
                    break;
                }
                if (r.AsFloat(e[0], JsonChild(p, 0), v.x) && r.AsFloat(e[1], JsonChild(p, 1), v.y))
                    L.queuePlaces.push_back(v);
            }
            // Counts the entries in the file. When the reader is ok each of them has been added,
            // so queuePlaces then has 13 entries as well.
            if (r.ok() && places->size() != 13)
                r.Fail("/queue/places", "the queue has exactly 13 places");
        }
        r.Int(*q, "/queue", "horizontalIndex", L.horizontalIndex, R::Required);
        Vec2(r, *q, "/queue", "firstPoint", L.firstPoint);
        Vec2(r, *q, "/queue", "spawnPos", L.spawnPos);
        Vec2(r, *q, "/queue", "spawnNextPassenger", L.spawnNextPassenger);
        r.Vec3(*q, "/queue", "counter", L.counter, R::Required);
        // An index into the 13 places, so it runs from 0 to 12. This bound and the count above
        // have to change together.
        if (r.ok() && (L.horizontalIndex < 0 || L.horizontalIndex >= 13))
            r.Fail("/queue/horizontalIndex", "must be a place 0..12");
    }
    // Where the first level's tutorial hand stands for each of its four stages.
    if (const Json* t = r.Object(root, "", "tutorial", R::Optional)) {
        // The section as a whole may be absent, but once it is there all four positions are
        // required.
        r.Vec3(*t, "/tutorial", "pos1", L.tutorialHand[0], R::Required);
        r.Vec3(*t, "/tutorial", "pos2", L.tutorialHand[1], R::Required);
        r.Vec3(*t, "/tutorial", "pos3", L.tutorialHand[2], R::Required);
        r.Vec3(*t, "/tutorial", "pos4", L.tutorialHand[3], R::Required);
    }
    // Failures in the sections above end up here; the partly filled layout is discarded and only
    // the error goes back.
    if (!r.ok()) return r.TakeError();
    return L;
}

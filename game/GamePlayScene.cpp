/*
 * Assembles the play scene object by object and hands back pointers to the managers it made. The
 * creation helpers go through one file-wide scene pointer, which is set on entry to the build and
 * cleared at its end. The layout supplies positions and sizes, the catalogue and sound bank supply
 * data and clips, and component fields are filled before the owning manager object is activated.
 * Roads, slots and queue come first, then the screen, the level and the controller. Camera framing
 * runs near the end because it reads the slots, the level and the screen's widgets, and the hint
 * component comes last because it copies the finished set of pointers.
 */
#include "game/GamePlayScene.h"

#include "cars/Car.h"
#include "cars/Plane.h"
#include "cars/Road.h"
#include "cars/RoadManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/AssetCatalog.h"
#include "game/CarMaterialData.h"
#include "game/ColorSymbols.h"
#include "game/Effects.h"
#include "game/GrassCover.h"
#include "game/HintBooster.h"
#include "game/Level.h"
#include "game/SceneLayout.h"
#include "game/Templates.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/ManagerAds.h"
#include "ui/BackKey.h"
#include "ui/PlayScreen.h"
#include "ui/PlayScreenUi.h"
#include "ui/QuitPopupUi.h"
#include "ui/VipOverlayUi.h"
#include "ui/camera/BoardFraming.h"
#include "ui/camera/CameraScale.h"
#include "ui/kit/UiKit.h"
#include "ui/sound/AudioAssistan.h"
#include "ui/sound/SoundBank.h"
#include "ui/tutorial/TutManager.h"
#include "ui/tutorial/TutorialHand.h"

using engine::Material;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Non-null only while BuildGamePlayScene runs. Make, Visual and the path lookup in FrameBoard
// dereference it unchecked, so a callback that outlives the build must not call them.
engine::Scene* g_scene = nullptr;

// Creates the object inactive (the false argument), so the caller can add components and set their
// fields first and must then call SetActive(true) itself. The position is local to the parent, and
// is a world position when there is none.
SceneObject* Make(const char* name, engine::Transform* parent = nullptr, Vec3 pos = Vec3(0)) {
    SceneObject* o = g_scene->CreateObject(name, parent, false);
    o->transform().SetLocalPosition(pos);
    return o;
}

// Adds a mesh as a child with its own scale, so the parent's colliders and other children are not
// stretched by it. Callers do not activate the child; they use the returned renderer to turn off
// shadows or to reach its object.
MeshRenderer* Visual(SceneObject* parent, const char* name, const char* mesh, Material m, Vec3 pos,
                     Vec3 scale) {
    SceneObject* o = g_scene->CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(scale);
    return o->AddComponent<MeshRenderer>(mesh, std::move(m));
}

using namespace uikit;

// Builds the open, VIP and ad-locked slots and the plane under one manager. FrameBoard
// dereferences g.slots later, so this has to run before it.
void BuildSlots(GamePlay& g, const SceneLayout& L, const SoundBank& sounds) {
    SceneObject* managerObj = Make("SlotManager");
    auto* manager = managerObj->AddComponent<SlotManager>();
    g.slots = manager;
    const Material pad{"Pad", {0.86f, 0.88f, 0.92f}};
    const Material vipPad{"VipPad", {1.0f, 0.86f, 0.45f}};
    const Material adsPad{"AdsPad", {0.8f, 0.82f, 0.88f}};
    const Material lock{"Lock", {0.45f, 0.5f, 0.6f}};
    const Vec3 padSize{1.7f, 1, 3.4f};
    // Returns the Slot on the inner object; its parent is the space. Code below that needs the
    // parking point therefore goes through transform()->parent().
    auto makeSlot = [&](const char* name, float x, const Material& m, bool ads, int rank) {
        // The space sits where the car parks; the slot itself is the road-side
        // entry, distanceFromRoadToSlot in front of it.
        SceneObject* space = Make(name, &managerObj->transform(), Vec3(x, 0, L.parkZ));
        // The slot is offset along the space's own z axis, so this heading decides which side the
        // entry is on. With parkZ 10 and a distance of 3, heading 0 puts the entry at z 7 and
        // heading 180 puts it at z 13.
        space->transform().SetLocalRotation(engine::Euler(0, L.slotHeading, 0));
        SceneObject* slotObj =
            Make("slot", &space->transform(), Vec3(0, 0, -L.distanceFromRoadToSlot));
        MeshRenderer* model = Visual(space, "slotModel", "slot_pad", m, Vec3(0), padSize);
        model->castShadow = false;
        auto* slot = slotObj->AddComponent<Slot>();
        slot->slotModel = &model->gameObject()->transform();
        slot->openByAds = ads;
        // Only the ad slots carry an index from the layout; open slots and the VIP slot are made
        // with 0, so the number does not tell those apart.
        slot->slotIndex = rank;
        if (ads) {
            MeshRenderer* badge =
                Visual(space, "adsSprite", "lock_badge", lock, Vec3(0, 0.6f, 0), Vec3(1.1f));
            badge->gameObject()->AddComponent<FaceCamera>();
            slot->adsSprite = badge->gameObject();
            // Tapping the locked space opens the extra-slot offer.
            auto* box = slotObj->AddComponent<engine::BoxCollider>();
            // The collider sits on the road-side entry but must cover the pad, so its centre is
            // moved forward by the same distance the entry was moved back: -3 + 3 lands on the
            // space's origin.
            box->center = Vec3(0, 0.3f, L.distanceFromRoadToSlot);
            box->size = Vec3(padSize.x, 0.6f, padSize.z);
            box->isTrigger = true;
        }
        // These two calls do not bring the slot to life yet, because the manager above them is
        // still inactive. The whole tree becomes active together at the end of BuildSlots, once
        // the manager's lists are filled.
        space->SetActive(true);
        slotObj->SetActive(true);
        return slot;
    };
    // Numbers the names space0, space1 and so on. The temporary string lives until the push_back
    // statement ends, so its c_str() stays valid throughout makeSlot.
    int n = 0;
    for (float x : L.openSlots)
        manager->slots.push_back(
            makeSlot(("space" + std::to_string(n++)).c_str(), x, pad, false, 0));
    // Counts the open slots alone: three entries in openSlots give 3, and the VIP slot made next
    // does not raise it.
    manager->freeAndVipSlot = int(L.openSlots.size());
    // Kept out of manager->slots, so a loop over that list does not meet the VIP slot; FrameBoard
    // has to add it separately.
    manager->vipSLot = makeSlot("vipSpace", L.vipSlot, vipPad, false, 0);
    {
        // The yellow space says what it is.
        SceneObject* label =
            Make("vipLabel", &manager->vipSLot->transform()->parent()->gameObject()->transform(),
                 Vec3(0, 0.1f, 0));
        auto* text = label->AddComponent<engine::TextLabel>();
        text->text = "VIP";
        text->size = 0.5f;
        text->color = Vec3(0.55f, 0.3f, 0.05f);
        label->SetActive(true);
    }
    for (const AdsSlotPlace& a : L.adsSlots)
        manager->adsSlots.push_back(makeSlot(("adsSpace" + std::to_string(a.slotIndex)).c_str(),
                                             a.x, adsPad, true, a.slotIndex));

    // Made without a parent, so that switching it on and off below does not depend on the slot
    // manager, which is still inactive at that point.
    SceneObject* planeObj = Make("Plane", nullptr, L.planeStart);
    auto* plane = planeObj->AddComponent<Plane>();
    plane->moveTime = L.planeMoveTime;
    plane->rotationTime = L.planeRotationTime;
    plane->moveOutTime = L.planeMoveOutTime;
    // The plane gets the space, where the car parks, and not the slot's road-side entry.
    plane->vipSlot = &manager->vipSLot->transform()->parent()->gameObject()->transform();
    plane->audioSource = planeObj->AddComponent<engine::AudioSource>();
    plane->audioSource->clip = sounds.Get("plane");
    Visual(planeObj, "model", "airplane", Material{"Plane", {0.95f, 0.35f, 0.3f}}, Vec3(0, 3.2f, 0),
           Vec3(3.2f));
    manager->plane = plane;
    // The plane wakes once (recording its start) and then waits hidden.
    planeObj->SetActive(true);
    planeObj->SetActive(false);
    managerObj->SetActive(true);
}

// Creates the queue's places and its marker points as children of a manager at the origin, so the
// layout's coordinates can be used unchanged as local positions.
void BuildQueue(GamePlay& g, const SceneLayout& L) {
    SceneObject* obj = Make("PassengerManager");
    auto* q = obj->AddComponent<PassengerManager>();
    g.queue = q;
    // Layout points are flat pairs: their y is the world z, and the height is 0.
    auto point = [&](const char* name, Vec2 xz, float yaw) {
        SceneObject* p = Make(name, &obj->transform(), Vec3(xz.x, 0, xz.y));
        p->transform().SetLocalRotation(engine::Euler(0, yaw, 0));
        p->SetActive(true);
        return &p->transform();
    };
    // Places up to and including horizontalIndex get yaw -90, the rest 180. With an index of 2,
    // places 0, 1 and 2 are turned sideways and place 3 starts the other stretch. The manager
    // receives the same index, so the two must stay in step.
    for (size_t i = 0; i < L.queuePlaces.size(); ++i)
        q->passengerPosition.push_back(
            point("place", L.queuePlaces[i], int(i) <= L.horizontalIndex ? -90.f : 180.f));
    q->horizontalIndex = L.horizontalIndex;
    q->firstPoint = point("firstPoint", L.firstPoint, 180);
    q->spawnPos = point("spawnPos", L.spawnPos, 180);
    q->spawnNextPassenger = point("spawnNextPassenger", L.spawnNextPassenger, 180);
    q->passengerParent = point("passengers", {0, 0}, 0);
    SceneObject* counter = Make("passengerLeftText", &obj->transform(), L.counter);
    q->passengerLeftText = counter->AddComponent<engine::TextLabel>();
    q->passengerLeftText->size = 0.65f;
    q->passengerLeftText->color = kInk;
    // What the number counts, under it.
    SceneObject* caption = Make("caption", &counter->transform(), Vec3(0, 0, -0.95f));
    auto* captionText = caption->AddComponent<engine::TextLabel>();
    captionText->text = "PASSENGERS";
    captionText->size = 0.52f;
    captionText->color = kInk;
    caption->SetActive(true);
    counter->SetActive(true);
    obj->SetActive(true);
}

// Lays the grass and the board, then the road pieces with their trigger boxes and the four corner
// waypoints.
void BuildRoads(GamePlay& g, const SceneLayout& L) {
    SceneObject* ground = Make("Ground");
    // The grass field (60 x 70 around (0, 4)) only where the board and the
    // roads leave it showing, running a little under their edges. Unlit in
    // the colour the light gave the one big quad it was (its corners far out
    // of view, so its colour hardly varied over the picture): lit pieces
    // would each catch the highlight near the camera.
    Material grass{"Grass", {173 / 255.0f, 233 / 255.0f, 156 / 255.0f}};
    grass.unlit = true;
    // Rectangles are listed as minX, minZ, maxX, maxZ, and boardSize.y is the extent along z. A
    // board centred on z 4 with size.y 10 covers z -1 to 9.
    std::vector<GroundRect> covered{
        {L.boardCenter.x - L.boardSize.x * 0.5f, L.boardCenter.z - L.boardSize.y * 0.5f,
         L.boardCenter.x + L.boardSize.x * 0.5f, L.boardCenter.z + L.boardSize.y * 0.5f}};
    for (const RoadPiece& piece : L.roads)
        covered.push_back(
            {piece.center.x - piece.size.x * 0.5f, piece.center.z - piece.size.z * 0.5f,
             piece.center.x + piece.size.x * 0.5f, piece.center.z + piece.size.z * 0.5f});
    // Inside this loop g is a rectangle and hides the GamePlay parameter. Each piece is placed at
    // its midpoint and scaled to its width and depth; the field uncut would be centred on (0, 4)
    // and scaled 60 by 70. The height of -0.02 keeps the strip that runs under a road below its
    // surface at 0, where equal heights would flicker.
    for (const GroundRect& g : GrassAround({-30, -31, 30, 39}, covered, 0.1f))
        Visual(ground, "grass", "plane", grass,
               Vec3((g.minX + g.maxX) * 0.5f, -0.02f, (g.minZ + g.maxZ) * 0.5f),
               Vec3(g.maxX - g.minX, 1, g.maxZ - g.minZ))
            ->castShadow = false;
    Visual(ground, "board", "plane", Material{"Asphalt", {0.78f, 0.8f, 0.84f}}, L.boardCenter,
           Vec3(L.boardSize.x, 1, L.boardSize.y))
        ->castShadow = false;
    ground->SetActive(true);

    SceneObject* roadsObj = Make("RoadManager");
    auto* manager = roadsObj->AddComponent<RoadManager>();
    g.roads = manager;
    const Material asphalt{"Road", {0.36f, 0.38f, 0.44f}};
    for (const RoadPiece& piece : L.roads) {
        SceneObject* r = Make("road", &roadsObj->transform(), piece.center);
        r->SetLayer(engine::Layers::Road);
        r->AddComponent<Road>()->roadType = piece.roadType;
        auto* box = r->AddComponent<engine::BoxCollider>();
        // The box is centred on the piece, whose centre may lie above the ground, so the meshes
        // below have to undo that height themselves.
        box->size = piece.size;
        box->isTrigger = true;
        // Subtracting the piece's own height brings the surface back to world y 0: a centre at 0.5
        // gets a local offset of -0.5.
        MeshRenderer* m = Visual(r, "surface", "road", asphalt, Vec3(0, -piece.center.y, 0),
                                 Vec3(piece.size.x, 1, piece.size.z));
        m->castShadow = false;
        // The stripe follows the longer side. A 12 by 3 piece gets one 12 long and 0.12 wide along
        // x; a square piece counts as running along z. It lies 0.02 above the surface so the two
        // do not fight for the same depth.
        bool alongX = piece.size.x > piece.size.z;
        Visual(r, "marking", "road_marking", Material{"Marking", {1, 1, 1}},
               Vec3(0, -piece.center.y + 0.02f, 0),
               alongX ? Vec3(piece.size.x, 1, 0.12f) : Vec3(0.12f, 1, piece.size.z))
            ->castShadow = false;
        r->SetActive(true);
    }
    auto waypoint = [&](const char* name, Vec3 p) {
        SceneObject* w = Make(name, &roadsObj->transform(), p);
        w->SetActive(true);
        return &w->transform();
    };
    manager->roadRight = waypoint("roadRight", L.roadRight);
    manager->roadLeft = waypoint("roadLeft", L.roadLeft);
    manager->roadDownLeft = waypoint("roadDownLeft", L.roadDownLeft);
    manager->roadDownRight = waypoint("roadDownRight", L.roadDownRight);
    // Activated last, so the manager wakes with its road children and four waypoints in place.
    roadsObj->SetActive(true);
}

}  // namespace

// The camera frames the roads, slots and queue, and the level's cars, in the
// picture the HUD leaves free.
static void FrameBoard(GamePlay& g, const SceneLayout& L) {
    // Needs g.camera, g.slots and g.level filled and the play screen built. Fixed points are
    // collected once here; the cars are asked for through a callback because they come and go.
    auto* framing = g.camera->gameObject()->AddComponent<BoardFraming>();
    framing->margin = L.framingMargin;
    auto corners = [](const engine::BoxCollider& box, std::vector<Vec3>& out) {
        const engine::Mat4 m = box.transform()->localToWorldMatrix();
        // The three bits of i pick the sign on x, y and z, which yields the eight corners: i = 5
        // is +x, -y, +z. The matrix carries them into world space, so a turned box is framed as it
        // really lies.
        for (int i = 0; i < 8; ++i)
            out.push_back(Vec3(m * engine::Vec4(box.center + box.size * Vec3(i & 1 ? 0.5f : -0.5f,
                                                                             i & 2 ? 0.5f : -0.5f,
                                                                             i & 4 ? 0.5f : -0.5f),
                                                1)));
    };
    // The roads' and the slots' boxes (read from their objects: behind the
    // start-up scene nothing is active yet, so the physics world is empty).
    for (const RoadPiece& r : L.roads)
        for (int i = 0; i < 4; ++i)
            framing->points.push_back(
                r.center + r.size * Vec3(i & 1 ? 0.5f : -0.5f, -0.5f, i & 2 ? 0.5f : -0.5f));
    // A joined copy of the three groups, leaving the manager's own lists untouched. Null entries
    // and slots without a collider add no points.
    std::vector<const Slot*> slots(g.slots->slots.begin(), g.slots->slots.end());
    slots.insert(slots.end(), g.slots->adsSlots.begin(), g.slots->adsSlots.end());
    slots.push_back(g.slots->vipSLot);
    for (const Slot* slot : slots)
        if (slot)
            if (const auto* box = slot->gameObject()->GetComponent<engine::BoxCollider>())
                corners(*box, framing->points);
    for (const engine::Vec2& q : L.queuePlaces) {
        framing->points.push_back(Vec3(q.x, 0, q.y));
        framing->points.push_back(Vec3(q.x, 1.3f, q.y));  // a passenger's head
    }
    // The counter and its caption, about 5 units wide.
    for (float dx : {-2.7f, 2.7f})
        for (float dz : {0.4f, -1.3f}) framing->points.push_back(L.counter + Vec3(dx, 0, dz));
    // Copied to a local because the callback is stored and runs later, when g, a local of
    // BuildGamePlayScene, is gone. Capturing g by reference would dangle.
    Level* level = g.level;
    framing->morePoints = [level, corners](std::vector<Vec3>& out) {
        for (const Car* car : level->carsSpawn) {
            // Hidden cars and cars that already have a slot are left out, so the picture is fitted
            // to those still waiting on the board.
            if (!car->gameObject()->activeInHierarchy() || car->hasSlot) continue;
            if (const auto* box = car->gameObject()->GetComponent<engine::BoxCollider>())
                corners(*box, out);
        }
    };
    // Gives null when the path or its RectTransform is not found. Renaming the play screen or
    // these widgets therefore leaves a bar unset without any error here.
    auto rect = [&](const char* path) -> const engine::RectTransform* {
        engine::SceneObject* o = g_scene->FindPath(path);
        return o ? o->GetComponent<engine::RectTransform>() : nullptr;
    };
    framing->topBar = rect("PlayScreen/topBar");
    framing->bottomBar = rect("PlayScreen/sortButton");
}

// Canvas units: 1080 span a phone's width, so 132 are 44 px on a 360-px phone.
constexpr float kTapTargetMin = 132;
// By the same scale, 18 units are 6 px on a 360-px phone.
constexpr float kTapTargetSlack = 18;

// The single return is a filled GamePlay, so this function's own code never produces an error
// result.
engine::Result<GamePlay> BuildGamePlayScene(engine::Engine& engine, const AssetCatalog& assets,
                                            const SceneLayout& L, const SoundBank& sounds) {
    g_scene = &engine.scene();
    GamePlay g;
    // Done before any object is activated, so nothing that wakes during the build can ask the pool
    // for a template too early.
    RegisterTemplates(engine.pool(), assets, sounds);

    SceneObject* camObj = Make("Main Camera", nullptr, L.cameraPosition);
    // The aim is worked out from the camera's position, which Make has already set.
    camObj->transform().LookAt(L.cameraLookAt);
    g.camera = camObj->AddComponent<engine::Camera>();
    g.camera->fieldOfView = L.fieldOfView;
    // The bars beside the picture (a wide window, a phone on its side) continue its
    // grass, as lit, instead of framing the board in black.
    g.camera->backgroundColor = Vec3(0.70f, 0.93f, 0.63f);
    camObj->AddComponent<CameraScale>()->targetSize = L.targetSize;
    camObj->SetActive(true);
    // A thumb is wider than a small car on a phone: a tap that reaches no
    // car goes to the nearest one within reach (44 px on a 360-px phone).
    engine.pointer().nearMiss = {engine::Layers::Mask(engine::Layers::Car), kTapTargetMin,
                                 kTapTargetSlack};

    SceneObject* audioObj = Make("AudioAssistan");
    auto* audio = audioObj->AddComponent<AudioAssistan>();
    audio->audioSource = audioObj->AddComponent<engine::AudioSource>();
    audio->clickButton = sounds.Get("clickButton");
    audio->win = sounds.Get("win");
    audio->humanGetIn = sounds.Get("humanGetIn");
    audio->coin = sounds.Get("coin");
    audio->carStuck = sounds.Get("carStuck");
    audio->popupShow = sounds.Get("popupShow");
    audio->addcoin = sounds.Get("addcoin");
    audio->carTap = sounds.Get("carTap");
    audio->openSceretCar = sounds.Get("openSceretCar");
    audioObj->SetActive(true);

    SceneObject* materialsObj = Make("CarMaterialData");
    auto* materials = materialsObj->AddComponent<CarMaterialData>();
    materials->carMaterialConfig = assets.materials.carMaterialConfig;
    materials->seat4Config = assets.materials.seat4Config;
    materials->seat6Config = assets.materials.seat6Config;
    materials->seat8Config = assets.materials.seat8Config;
    materials->secretCar = assets.materials.secretCar;
    materialsObj->SetActive(true);

    BuildRoads(g, L);
    BuildSlots(g, L, sounds);
    BuildQueue(g, L);

    if (!ManagerAds::ins) {
        // The ad service is meant to come from before the play scene and
        // outlive it; until something earlier makes it, the scene does, so
        // every offer finds ManagerAds::ins.
        SceneObject* adsObj = Make("ManagerAds");
        adsObj->AddComponent<ManagerAds>();
        adsObj->SetActive(true);
    }

    SceneObject* screenObj = Make("PlayScreen");
    g.screen = screenObj->AddComponent<PlayScreen>();
    // The widgets are built while the screen is inactive, so they exist when it wakes, and
    // FrameBoard can find them by path afterwards.
    BuildPlayScreenUi(g.screen, assets);
    // Over every other popup: the back key may ask it over any of them.
    screenObj->AddComponent<BackKey>()->quitPopup = BuildQuitPopup(&screenObj->transform());
    screenObj->SetActive(true);

    SceneObject* levelObj = Make("Level");
    g.level = levelObj->AddComponent<Level>();
    levelObj->SetActive(true);
    // Hung under the level object, so it has to come after that object is made.
    g.tut = BuildTutManager(*g_scene, L, &levelObj->transform());

    SceneObject* gmObj = Make("GameManager");
    GameManager* gm = gmObj->AddComponent<GameManager>();
    g.game = gm;
    gm->coinConfig = assets.coins;
    gm->carSizeConfig = assets.sizes;
    gm->directionConfig = assets.directions;
    gm->levelManager = g.level;
    // Keeps the catalogue's order, so an index into jsonDatas matches the same index in
    // assets.levels.
    for (const auto& lf : assets.levels) gm->jsonDatas.push_back({lf.fileName, lf.text});
    gm->music = gmObj->AddComponent<engine::AudioSource>();
    gm->music->clip = sounds.Get("music");
    gm->music->loop = true;
    gm->music->volume = 0.35f;
    // Needs both the controller and the level, and is connected before the controller wakes.
    ConnectVipOverlay(&screenObj->transform(), gm, g.level);
    FrameBoard(g, L);
    gmObj->SetActive(true);
    SceneObject* hintObj = Make("HintBooster");
    // Copies the struct, so the pointers must all be set by now; a field changed in g afterwards
    // would not reach the booster.
    hintObj->AddComponent<HintBooster>()->play = g;
    hintObj->SetActive(true);
    // The stored callbacks and components do not use this pointer, so it can be dropped here.
    g_scene = nullptr;
    return g;
}

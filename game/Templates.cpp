/*
 * Registers named builder functions with the object pool; each receives an empty root object and
 * furnishes it. A builder adds the gameplay component to the root, hangs meshes and marker points
 * below it through Child and Mesh, and stores pointers to those parts in the component, which is
 * how play code reaches them later. Moving parts get pivots of their own, so an animation on a
 * pivot and a move of the root never work on the same transform. The car, garage and belt builders
 * read their measurements through captured pointers into the catalog when they run, not when they
 * are registered.
 */
#include "game/Templates.h"

#include <string>

#include "cars/Car.h"
#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/AssetCatalog.h"
#include "game/ColorSymbols.h"
#include "game/Effects.h"
#include "parking/Passenger.h"
#include "ui/Rotation.h"
#include "ui/sound/SoundBank.h"

using engine::Material;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

namespace {

const Material kTyre{"Tyre", {0.16f, 0.17f, 0.2f}};
const Material kGlass{"Glass", {0.55f, 0.78f, 0.95f}};
const Material kSeat{"Seat", {0.93f, 0.9f, 0.84f}};
const Material kWhite{"White", {1, 1, 1}, 1, true};
const Material kQuestion{"Question", {0.2f, 0.24f, 0.42f}, 1, true};
const Material kArrowRim{"ArrowRim", {0.1f, 0.11f, 0.16f}, 1, true};

// A colour's symbol badge (see ColorSymbols), centred at `pos` and turned to the camera.
ColorSymbol* AddSymbol(SceneObject& parent, Vec3 pos, float size, const Car* car,
                       const Passenger* passenger) {
    // The badge starts hidden and is handed to the ColorSymbol through `render`, so showing it is
    // left to that component. Callers give either a car or a passenger and pass null for the
    // other.
    SceneObject* o = engine::Engine::Current().scene().CreateObject("symbol", &parent.transform());
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(Vec3(size));
    auto* r = o->AddComponent<MeshRenderer>("badge_1", kWhite);
    // Slot 1 is the mesh's second material, here the dark rim; slot 0 keeps the white given at
    // creation.
    r->SetMaterial(1, kArrowRim);
    r->castShadow = false;
    r->visible = false;
    o->AddComponent<FaceCamera>();
    auto* s = o->AddComponent<ColorSymbol>();
    s->car = car;
    s->passenger = passenger;
    s->render = r;
    return s;
}
const Material kGold{"Gold", {1.0f, 0.78f, 0.2f}};
const Material kSkin{"Skin", {1.0f, 0.84f, 0.7f}};
const Material kGarage{"Garage", {0.92f, 0.9f, 0.86f}};
const Material kBelt{"Belt", {0.3f, 0.33f, 0.38f}};

SceneObject* Child(SceneObject& parent, const char* name, Vec3 pos = Vec3(0),
                   Vec3 scale = Vec3(1)) {
    // Position and scale are local to the parent. Meshes are made as leaves beside one another, so
    // stretching the car body, for example, does not stretch its wheels or seats.
    SceneObject* o = engine::Engine::Current().scene().CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(scale);
    return o;
}

MeshRenderer* Mesh(SceneObject& parent, const char* name, const char* mesh, const Material& m,
                   Vec3 pos, Vec3 scale) {
    SceneObject* o = Child(parent, name, pos, scale);
    return o->AddComponent<MeshRenderer>(mesh, m);
}

// A quick wobble of the car body in answer to a hit. It turns its own pivot,
// so it never stops the body's lurch, spring-back or garage grow.
void BindReactions(engine::Animator* anim, Transform* pivot) {
    auto wobble = [pivot](Vec3 axis, float degrees) {
        // The outer lambda fixes axis and angle, and the inner one is what the animator runs on
        // each trigger. It captures copies, since the outer call has ended by then.
        return [pivot, axis, degrees] {
            // A second hit may land in mid-wobble. Without the kill and the reset, the new swing
            // would start from a tilted pose and return to that tilt instead of upright.
            engine::Tweens::Kill(pivot);
            pivot->SetLocalRotation(engine::Identity());
            // Two yoyo loops of 0.08 s swing out and back, so the wobble lasts 0.16 s and ends at
            // the upright rotation it started from.
            engine::Tweens::LocalRotate(pivot, engine::AngleAxis(degrees, axis), 0.08f)
                .SetEase(engine::Ease::OutSine)
                .Loops(2, engine::LoopType::Yoyo);
        };
    };
    anim->Bind("Behind", wobble(engine::kRight, -8));
    anim->Bind("Left", wobble(engine::kForward, 8));
    anim->Bind("Right", wobble(engine::kForward, -8));
    // Cancels a wobble under way and stands the body upright at once.
    anim->Bind("None", [pivot] {
        engine::Tweens::Kill(pivot);
        pivot->SetLocalRotation(engine::Identity());
    });
}

void BuildCar(SceneObject& root, const CarTemplateConfig& t, const SoundBank& sounds) {
    const float w = t.size.x, h = t.size.y, l = t.size.z;
    root.SetLayer(engine::Layers::Car);
    auto* box = root.AddComponent<engine::BoxCollider>();
    // The car's origin lies at ground level, so the box is raised by half its height to span from
    // 0 to h.
    box->center = Vec3(0, h * 0.5f, 0);
    box->size = Vec3(w, h, l);

    Car* car = root.AddComponent<Car>();
    car->passengerAmount = t.passengerAmount;
    car->carType = CarType(t.carType);
    car->raycastLenght = t.raycastLenght;
    car->stuckSpeed = t.stuckSpeed;
    car->moveToSlotSpeed = t.moveToSlotSpeed;
    car->maxTimeToMove = t.maxTimeToMove;
    car->minTimeToMove = t.minTimeToMove;
    car->rotationTime = t.rotationTime;
    car->curve = t.curve;
    // These strings are pool names and must match the "HappyEmoji" and "Coin" entries made in
    // RegisterTemplates.
    car->happyEmoji = {"HappyEmoji"};
    car->coinPrefab = "Coin";

    // Two nested pivots: `model` carries the whole visible car, and `shake` inside it takes only
    // the wobbles from BindReactions. Visible parts hang below `shake` so that they tilt together.
    SceneObject* model = Child(root, "model");
    car->model = &model->transform();
    SceneObject* shake = Child(*model, "shake");
    car->shake = &shake->transform();
    // White paint goes on the parts whose renderers are handed to the car in carRenders and
    // fakeHumanRenders. Tyres, seats and heads keep fixed materials and are not listed there.
    const Material paint{"Paint", {1, 1, 1}};
    car->carRenders.push_back(
        Mesh(*shake, "body", "car_body", paint, Vec3(0), Vec3(w, h * 0.62f, l)));
    MeshRenderer* cabin = Mesh(*shake, "hood", "car_cabin", paint, Vec3(0, h * 0.58f, -l * 0.06f),
                               Vec3(w * 0.84f, h * 0.5f, l * 0.56f));
    // Only the second slot becomes glass; the cabin's first slot stays paint, which is why the
    // cabin is also listed in carRenders.
    cabin->SetMaterial(1, kGlass);
    car->carRenders.push_back(cabin);
    car->carHood = cabin->gameObject();
    for (int i = 0; i < 4; ++i) {
        // Odd i is the +x side and i below 2 the +z end, giving the order -x front, +x front, -x
        // rear, +x rear with +z as front. For w = 1 and l = 2 the wheels stand at x = ±0.48 and z
        // = ±0.6.
        float x = (i % 2 ? 1.f : -1.f) * (w * 0.5f - 0.02f);
        float z = (i < 2 ? 1.f : -1.f) * l * 0.3f;
        // A wheel's contact shadow lies inside its body's: drawing it changes no pixel.
        MeshRenderer* wheel =
            Mesh(*shake, "wheel", "wheel", kTyre, Vec3(x, 0.02f, z), Vec3(0.14f, 0.34f, 0.34f));
        wheel->castShadow = false;
        // The wheel mesh has its rim and hub on its -x side only.
        if (x > 0)
            wheel->gameObject()->transform().SetLocalRotation(engine::AngleAxis(180, engine::kUp));
    }
    SceneObject* chair = Child(*shake, "chair");
    car->chair = chair;
    // One seat and one seated figure per authored seat. The figures hang on `shake`, not on
    // `chair`, so switching the chair object off does not hide them.
    for (size_t i = 0; i < t.seats.size(); ++i) {
        Vec3 s = t.seats[i];
        Mesh(*chair, "seat", "seat", kSeat, s, Vec3(0.3f, 0.3f, 0.3f));
        SceneObject* p = Child(*shake, "passenger", s + Vec3(0, 0.08f, 0));
        MeshRenderer* body =
            Mesh(*p, "body", "person_body", paint, Vec3(0), Vec3(0.24f, 0.3f, 0.24f));
        Mesh(*p, "head", "person_head", kSkin, Vec3(0, 0.3f, 0), Vec3(0.2f));
        // The two lists grow together: the same index in both means the same seat, in the order of
        // t.seats. With no seats, both stay empty.
        car->fakeHumanRenders.push_back(body);
        car->fakePasengers.push_back(p);
    }
    const Vec3 arrowAt(0, h + 0.05f, 0), arrowScale(w * 0.72f, 1, l * 0.5f);
    MeshRenderer* arrow = Mesh(*shake, "navigation", "arrow", kWhite, arrowAt, arrowScale);
    // The arrow and the question mark float above the roof, so neither casts a shadow onto the
    // car.
    arrow->castShadow = false;
    arrow->SetMaterial(1, kArrowRim);
    car->navigation = arrow->gameObject();
    MeshRenderer* q =
        Mesh(*shake, "questionMark", "question_mark", kQuestion, Vec3(0, h + 0.25f, 0), Vec3(0.7f));
    q->castShadow = false;
    q->gameObject()->AddComponent<FaceCamera>();
    car->questionMark = q->gameObject();
    // The badge lies just over the middle of the roof (the cabin's top is at
    // 1.08 h), a little behind the car's centre, where the eye looks; the
    // arrow then points from over the bonnet.
    ColorSymbol* badge =
        AddSymbol(*shake, Vec3(0, h * 1.08f + 0.12f, -l * 0.04f), w * 0.74f, car, nullptr);
    // The badge holds two poses for the arrow: the full one over the roof and a smaller one
    // further forward, clear of the badge. For h = 1 and l = 2 the arrow goes from z = 0 and
    // length scale 1 to z = 0.66 and 0.56. The full pose must equal the one the arrow was built
    // with.
    badge->arrow = arrow->transform();
    badge->arrowAt = arrowAt;
    badge->arrowScale = arrowScale;
    badge->arrowForwardAt = Vec3(0, h + 0.07f, l * 0.33f);
    badge->arrowForwardScale = Vec3(w * 0.6f, 1, l * 0.28f);
    SceneObject* confetti = Child(*shake, "confeti", Vec3(0, h + 0.2f, 0));
    confetti->AddComponent<engine::ParticleEffect>()->style = "confetti";
    car->confeti = confetti;
    // Smoke starts at the rear end, half a length behind the centre and a little above the ground.
    SceneObject* smoke = Child(*shake, "smoke", Vec3(0, 0.25f, -l * 0.5f));
    car->smokeMove = smoke->AddComponent<engine::ParticleEffect>();
    car->smokeMove->style = "smoke";

    // Probe points sit on the car, not the body, so a lurch never moves them.
    auto point = [&root](const char* name, Vec3 p) {
        // The name and the position are all a probe needs: the object carries no mesh, and only
        // its transform is kept.
        SceneObject* o = Child(root, name, p);
        return &o->transform();
    };
    car->raycastLeft = point("raycastLeft", t.rayLeft);
    car->raycastRight = point("raycastRight", t.rayRight);
    car->pointLeft = point("pointLeft", t.pointLeft);
    car->pointRight = point("pointRight", t.pointRight);
    car->passengerGetIn = point("passengerGetIn", t.passengerGetIn);

    car->anim = root.AddComponent<engine::Animator>();
    // Needs `shake` already built, because the bound reactions capture that pointer.
    BindReactions(car->anim, car->shake);
    car->audioSource = root.AddComponent<engine::AudioSource>();
    // The motor loop is only prepared here; nothing in this builder starts it.
    car->audioSource->clip = sounds.Get("motor");
    car->audioSource->loop = true;
    car->audioSource->volume = 0.5f;
}

void BuildPassenger(SceneObject& root) {
    auto* p = root.AddComponent<Passenger>();
    const Material paint{"Paint", {1, 1, 1}};
    // The figure is separate from the root because both can move at once: the root travels along
    // the queue while the figure bobs. Killing the figure's tweens then leaves the walk alone.
    SceneObject* figure = Child(root, "figure");
    p->renders.push_back(
        Mesh(*figure, "body", "person_body", paint, Vec3(0), Vec3(0.46f, 0.62f, 0.46f)));
    Mesh(*figure, "head", "person_head", kSkin, Vec3(0, 0.62f, 0), Vec3(0.36f));
    for (const char* name : {"angry1", "angry2"}) {
        // The angry faces hang on the root, so they stay level while the figure bobs, and they
        // start inactive until one is picked.
        MeshRenderer* e = Mesh(root, name, "emoji_angry", kWhite, Vec3(0, 1.45f, 0), Vec3(0.55f));
        e->castShadow = false;
        e->gameObject()->AddComponent<FaceCamera>();
        e->gameObject()->SetActive(false);
        p->angryEmoji.push_back(e->gameObject());
    }
    // On the figure, so the badge hops with it when Sort recolours the queue.
    AddSymbol(*figure, Vec3(0, 1.7f, 0), 0.72f, nullptr, p);
    // "run" bobs the figure, "idle" settles it.
    Transform* fig = &figure->transform();
    p->figure = fig;
    p->animator = root.AddComponent<engine::Animator>();
    p->animator->Bind("run", [fig] {
        // The reset to the origin matters: the loop swings between its start and 0.12, so starting
        // in mid-bob would leave the figure swinging from the wrong height. One full bob takes
        // 0.24 s and repeats until killed.
        engine::Tweens::Kill(fig);
        fig->SetLocalPosition(Vec3(0));
        engine::Tweens::LocalMove(fig, Vec3(0, 0.12f, 0), 0.12f)
            .SetEase(engine::Ease::OutSine)
            .Loops(-1, engine::LoopType::Yoyo);
    });
    p->animator->Bind("idle", [fig] {
        // The run loop never ends by itself, so it must be killed here; the figure then sinks from
        // its present height to the ground in 0.08 s.
        engine::Tweens::Kill(fig);
        engine::Tweens::LocalMove(fig, Vec3(0), 0.08f);
    });
}

void BuildGarage(SceneObject& root, const GarageTemplateConfig& g) {
    auto* box = root.AddComponent<CarBox>();
    Mesh(root, "model", "garage", kGarage, Vec3(0, 0, -0.1f), Vec3(1.7f, 1.5f, 1.8f));
    // The three markers are empty children, so their authored positions are relative to the garage
    // and turn with it wherever it is placed.
    box->spawnPos = &Child(root, "spawnPos", g.spawnPos)->transform();
    box->checkLeft = &Child(root, "checkLeft", g.checkLeft)->transform();
    box->checkRight = &Child(root, "checkRight", g.checkRight)->transform();
    MeshRenderer* noti =
        Mesh(root, "noti", "disc", kWhite, Vec3(0, 1.52f, -0.1f), Vec3(0.9f, 1, 0.9f));
    noti->SetMaterial(1, kWhite);
    box->notiRender = noti;
    // The label floats above the disc, at 2.1 against 1.52, with the same x and z so that the two
    // line up.
    SceneObject* label = Child(root, "count", Vec3(0, 2.1f, -0.1f));
    box->carCountText = label->AddComponent<engine::TextLabel>();
    box->carCountText->size = 0.55f;
    box->carCountText->color = Vec3(0.2f, 0.22f, 0.28f);
}

void BuildBelt(SceneObject& root, const BeltTemplateConfig& b) {
    auto* belt = root.AddComponent<ConveyorBeltController>();
    belt->carSpace = b.carSpace;
    belt->carSpeed = b.carSpeed;
    belt->targetX = b.targetX;
    belt->speedTexture = b.speedTexture;
    // Centred at x -0.3 with a length of 11, the surface runs from -5.8 to 5.2 and starts level
    // with the hood's far end.
    belt->conveyorModel =
        Mesh(root, "surface", "belt", kBelt, Vec3(-0.3f, 0, 0), Vec3(11.0f, 1, 1.9f));
    belt->conveyorModel->castShadow = false;
    belt->spawnPoint = &Child(root, "spawnPoint", b.spawnPoint)->transform();
    belt->left = &Child(root, "left", b.left)->transform();
    belt->rigt = &Child(root, "rigt", b.rigt)->transform();
    // The hood spans x -5.8 to -1.8: the hide and show marks and, for a belt of
    // five or six cars, the tail where a moved-back car waits to be hidden
    // must lie under it.
    MeshRenderer* hood =
        Mesh(root, "hood", "garage", kGarage, Vec3(-3.8f, 0, 0), Vec3(2.1f, 1.4f, 4.0f));
    // The quarter turn lays the hood's 4.0 depth along x: -3.8 plus and minus 2 gives the span
    // above. Its 2.1 width then lies across the belt and covers the 1.9 wide surface.
    hood->transform()->SetLocalRotation(
        engine::Euler(0, 90, 0));  // its door faces the way cars come out
}

void BuildEffect(SceneObject& root, const char* style) {
    root.AddComponent<engine::ParticleEffect>()->style = style;
    root.AddComponent<EffectAutoPlay>();
}

}  // namespace

void RegisterTemplates(engine::ObjectPool& pool, const AssetCatalog& assets,
                       const SoundBank& sounds) {
    for (const auto& entry : assets.templates) {
        // Pointers are captured by value. Capturing the loop's locals by reference would leave the
        // builder with dead references once the loop moves on. Map entries keep their address
        // while others are added.
        const CarTemplateConfig* t = &entry.second;
        const SoundBank* s = &sounds;
        pool.Register(entry.first, [t, s](SceneObject& root) { BuildCar(root, *t, *s); });
    }
    pool.Register("Passenger", [](SceneObject& root) { BuildPassenger(root); });
    // All five garage names share one builder and one set of values; the names differ only as pool
    // keys.
    const GarageTemplateConfig* garage = &assets.garage;
    for (const char* name :
         {"CarBoxTop", "CarBoxTopLeft", "CarBoxTopRight", "CarBoxRight", "CarBoxLeft"})
        pool.Register(name, [garage](SceneObject& root) { BuildGarage(root, *garage); });
    const BeltTemplateConfig* belt = &assets.belt;
    pool.Register("ConveyorBelt", [belt](SceneObject& root) { BuildBelt(root, *belt); });
    pool.Register("Coin", [](SceneObject& root) {
        MeshRenderer* m = Mesh(root, "coin", "coin", kGold, Vec3(0), Vec3(0.7f));
        m->castShadow = false;
        // The lift and the spin sit on the root, so the coin mesh below follows both without
        // components of its own.
        root.AddComponent<CoinLift>();
        auto* spin = root.AddComponent<Rotation>();
        spin->isRotateY = true;
        spin->m_Speed = 360;
    });
    pool.Register("HappyEmoji", [](SceneObject& root) {
        MeshRenderer* face = Mesh(root, "face", "emoji_happy", kWhite, Vec3(0), Vec3(0.4f));
        face->castShadow = false;
        // Only the face child turns to the camera, leaving the root's rotation to whoever spawns
        // it.
        face->gameObject()->AddComponent<FaceCamera>();
    });
    // The two effects differ only in the style string passed to the shared builder.
    pool.Register("TapFx", [](SceneObject& root) { BuildEffect(root, "tap"); });
    pool.Register("CollideFx", [](SceneObject& root) { BuildEffect(root, "collide"); });
}

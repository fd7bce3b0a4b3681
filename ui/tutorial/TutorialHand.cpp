/*
 * Builds the tutorial's object tree from a layout: a manager at the root, the hand under it, and
 * under the hand a model made of scaled boxes. The manager keeps the hand's transform, which its
 * stages later move and show or hide. Movement is split between two levels: stages place the outer
 * hand, while the looping tween moves only the model inside it.
 */
#include "ui/tutorial/TutorialHand.h"

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenAnimation.h"
#include "game/SceneLayout.h"
#include "ui/tutorial/TutManager.h"

using engine::Material;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Position, turn about y and size are all local to the parent. Parts are siblings, so one part's
// stretch never distorts another.
void Part(SceneObject* parent, const char* name, const char* mesh, const Material& m, Vec3 pos,
          Vec3 size, float yaw = 0) {
    SceneObject* o = parent->scene().CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalRotation(engine::Euler(0, yaw, 0));
    o->transform().SetLocalScale(size);
    o->AddComponent<engine::MeshRenderer>(mesh, m);
}

// A cartoon hand lying over the board, its index finger pointing up the
// board (+z) at the car, with a white cuff; it bobs gently along the finger.
SceneObject* Hand(engine::Scene& scene, engine::Transform* parent) {
    // Created inactive; StartTut switches it on, and isGuiding reads this same flag.
    SceneObject* hand = scene.CreateObject("hand", parent, false);
    SceneObject* model = scene.CreateObject("model", &hand->transform());
    const Material skin{"Hand", {1.0f, 0.82f, 0.66f}};
    const Material cuff{"HandCuff", {0.97f, 0.97f, 1.0f}};
    Part(model, "palm", "rounded_cube", skin, Vec3(0, 0, 0), Vec3(0.95f, 0.38f, 0.9f));
    Part(model, "finger", "rounded_cube", skin, Vec3(-0.26f, 0.04f, 0.85f),
         Vec3(0.26f, 0.26f, 0.95f));
    Part(model, "knuckle1", "rounded_cube", skin, Vec3(0.02f, 0.1f, 0.5f),
         Vec3(0.24f, 0.3f, 0.32f));
    Part(model, "knuckle2", "rounded_cube", skin, Vec3(0.24f, 0.1f, 0.46f),
         Vec3(0.22f, 0.3f, 0.3f));
    Part(model, "knuckle3", "rounded_cube", skin, Vec3(0.42f, 0.08f, 0.38f),
         Vec3(0.2f, 0.28f, 0.28f));
    Part(model, "thumb", "rounded_cube", skin, Vec3(-0.55f, 0.08f, 0.15f),
         Vec3(0.24f, 0.26f, 0.55f), -35);
    Part(model, "cuff", "rounded_cube", cuff, Vec3(0, 0.02f, -0.62f), Vec3(1.1f, 0.5f, 0.36f));
    // Scales offsets as well as sizes: the finger's centre, at z 0.85, ends up 1.0625 ahead of the
    // hand's origin, which is the palm's centre.
    model->transform().SetLocalScale(Vec3(1.25f));
    // The tween sits on the model because StageTut sets the outer hand's position; on the same
    // object the two would overwrite each other.
    auto* bob = model->AddComponent<engine::TweenAnimation>();
    bob->property = engine::TweenAnimation::Property::LocalMove;
    bob->direction = Vec3(0, 0, 1);
    bob->from = 0;
    bob->to = 0.45f;
    bob->duration = 0.55f;
    bob->ease = engine::Ease::InOutSine;
    bob->loops = -1;
    bob->loopType = engine::LoopType::Yoyo;
    return hand;
}

}  // namespace

TutManager* BuildTutManager(engine::Scene& scene, const SceneLayout& L, engine::Transform* level) {
    SceneObject* obj = scene.CreateObject("TutManager", nullptr, false);
    auto* tut = obj->AddComponent<TutManager>();
    tut->level = level;
    tut->hand = &Hand(scene, &obj->transform())->transform();
    // Stages count from 1 and the layout from 0, so stage 3 uses pos3, taken from tutorialHand[2].
    tut->pos1 = L.tutorialHand[0];
    tut->pos2 = L.tutorialHand[1];
    tut->pos3 = L.tutorialHand[2];
    tut->pos4 = L.tutorialHand[3];
    // Comes after the fields are filled, so the manager is never active half set up. The hand's
    // own flag stays off.
    obj->SetActive(true);
    return tut;
}

// A tiny headless demo of the engine: a few objects, a routine, a tween and a
// ray cast, printed as they happen.
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {
// car must be set before Drive starts, because the coroutine uses it unchecked from its first
// tween on.
struct Driver : Component {
    Transform* car = nullptr;
    Routine Drive() {
        std::printf("t=%.2f  the red car starts towards the wall\n", Engine::Current().time().time);
        Tweens::Move(car, Vec3(0, 0, 8), 1.5f).SetEase(Ease::InOutSine).OnComplete([] {
            std::printf("t=%.2f  tween done: the car reached the wall\n",
                        Engine::Current().time().time);
        });
        // Half of the 1.5 s tween, so the ray below is cast while the car is still moving.
        co_await Wait(0.75f);
        RaycastHit hit;
        // The mask limits the ray to the Car layer, which is why main puts the wall there. The
        // wall's box is 1 deep around z=10, so its near face stands at 9.5.
        if (Physics::Raycast(car->position(), car->forward(), 20, Layers::Mask(Layers::Car), &hit))
            std::printf("t=%.2f  ray ahead meets '%s' %.2f units away\n",
                        Engine::Current().time().time, hit.object->name().c_str(), hit.distance);
        // Brings the routine to 1.75 s, past the tween's end, so the position printed next is the
        // final one.
        co_await Wait(1.0f);
        std::printf("t=%.2f  car at z=%.2f, heading %.0f degrees\n", Engine::Current().time().time,
                    car->position().z, car->heading());
    }
};
}  // namespace

int main() {
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject* car = scene.CreateObject("red car");
    SceneObject* wall = scene.CreateObject("wall");
    wall->SetLayer(Layers::Car);
    wall->transform().SetPosition(Vec3(0, 0, 10));
    wall->AddComponent<BoxCollider>()->size = Vec3(4, 2, 1);
    auto* driver = scene.CreateObject("driver")->AddComponent<Driver>();
    driver->car = &car->transform();
    driver->StartRoutine(driver->Drive());
    // Must outlast the routine's 1.75 s, or its last line would not be printed.
    engine.Advance(3.0f);
    std::printf("done after %llu frames of 1/60 s\n",
                static_cast<unsigned long long>(engine.time().frameCount));
    return 0;
}

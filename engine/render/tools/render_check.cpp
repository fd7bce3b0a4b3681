// render_check: builds a small car park with the engine, renders it offscreen
// through EGL (no display needed) and writes a PNG. Also a quick way to see
// draw calls and frame time:
//
//   render_check [--out shot.png] [--gles] [--size 720x1280] [--frames N] [--time T]
//   render_check --cars 60 --frames 30      (a busy board: 60 cars of 15 parts each)
//   render_check --window                   (through a GLFW window instead; needs a display)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/GlfwWindow.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The defaults describe a run without arguments. Parse() writes into this directly, so after a
// failed parse it may be half changed; main() then exits without using it.
struct Options {
    std::string out = "render_check.png";
    // With --window this is replaced by the API the window reports.
    render::GlApi api = render::GlApi::Gl33Core;
    int width = 720, height = 1280;
    // Number of timed frames. Above 1, main() renders one more first and leaves it out of the
    // timing.
    int frames = 1;
    // Passed to engine.Advance() once before rendering, so every frame of a run shows the same
    // moment.
    float time = 0.35f;
    // A width or height of 0 saves the whole picture, and zoom then has no effect.
    int crop[4] = {0, 0, 0, 0};  // x, y, w, h of the saved part (top-left origin)
    int zoom = 1;
    int samples = 4;
    int cars = 0;  // > 0: a grid of cars for timing instead of the sample scene
    bool window = false;
};

// Reads the flags from left to right; a repeated flag overrides the earlier one. Returns false for
// an unknown flag, a missing value or a number out of range, which makes main() print the usage.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Hands out the argument after the current flag and moves i onto it, so the loop does not
        // take the value for a flag. Returns null when the flag is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--out") {
            const char* v = next();
            if (!v) return false;
            o.out = v;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--gles") {
            o.api = render::GlApi::Gles3;
        } else if (a == "--size") {
            const char* v = next();
            // sscanf returns how many numbers it filled in: 2 for "720x1280", but 1 for "720",
            // which is refused.
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 ||
                o.height <= 0)
                return false;
        } else if (a == "--frames") {
            const char* v = next();
            // atoi gives 0 for text that does not start with a number, so the same test refuses
            // "abc", 0 and negative counts.
            if (!v || (o.frames = std::atoi(v)) <= 0) return false;
        } else if (a == "--crop") {
            const char* v = next();
            // All four numbers are required. They are not compared with the picture here;
            // CropZoom() copes with a part that reaches past its edges.
            if (!v ||
                std::sscanf(v, "%d,%d,%d,%d", &o.crop[0], &o.crop[1], &o.crop[2], &o.crop[3]) != 4)
                return false;
        } else if (a == "--cars") {
            const char* v = next();
            if (!v || (o.cars = std::atoi(v)) <= 0) return false;
        } else if (a == "--samples") {
            const char* v = next();
            if (!v || (o.samples = std::atoi(v)) <= 0) return false;
        } else if (a == "--zoom") {
            const char* v = next();
            if (!v || (o.zoom = std::atoi(v)) <= 0) return false;
        } else if (a == "--time") {
            const char* v = next();
            if (!v) return false;
            // Zero is a valid time, so unlike the counts this value is not tested.
            o.time = float(std::atof(v));
        } else {
            return false;
        }
    }
    return true;
}

Material Paint(const char* name, Vec3 c, float alpha = 1) {
    Material m;
    m.name = name;
    m.color = c;
    m.alpha = alpha;
    return m;
}

// Creates one object with one mesh. Position, scale and angles, in degrees, are relative to the
// parent; a null parent leaves the object at the top of the scene. The meshes are built about one
// unit in size, so the scale mostly reads as the part's size. The returned object lets the caller
// change its renderer afterwards.
SceneObject* Part(Scene& s, const char* name, Transform* parent, const char* mesh,
                  const Material& m, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0)) {
    SceneObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(scale);
    o->transform().SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(mesh, m);
    return o;
}

// A toy car: body, cabin, four wheels, a roof arrow. Length is along +z.
SceneObject* Car(Scene& s, const char* name, Vec3 color, Vec3 pos, float heading,
                 float length = 1.5f, bool mystery = false) {
    // The root has no mesh and no scale of its own: it carries only place and heading, so moving
    // it moves the whole car without stretching any part.
    SceneObject* root = s.CreateObject(name);
    root->transform().SetLocalPosition(pos);
    root->transform().SetLocalEulerAngles(Vec3(0, heading, 0));
    Transform* t = &root->transform();
    // A mystery car is grey whatever colour was passed in.
    const Material body =
        mystery ? Paint("secret", Vec3(0.55f, 0.57f, 0.62f)) : Paint("car", color);
    // The heights build on one another. The body mesh stands on its origin, so it runs from 0.1 to
    // 0.5. The cabin starts at 0.47, sunk slightly into it, and ends at 0.83. The arrow lies at
    // 0.84, just clear of the roof.
    Part(s, "body", t, "car_body", body, Vec3(0, 0.1f, 0), Vec3(0.92f, 0.4f, length));
    auto* cabin = Part(s, "cabin", t, "car_cabin", body, Vec3(0, 0.47f, -0.08f * length),
                       Vec3(0.8f, 0.36f, 0.5f * length));
    // Part() set the first material, the car's own colour. The cabin mesh has a second paint slot,
    // which gets the glass.
    cabin->GetComponent<MeshRenderer>()->SetMaterial(1, Paint("glass", Vec3(0.24f, 0.36f, 0.55f)));
    // The wheel mesh is centred, so at 0.38 across it must sit at 0.19 to touch the ground. The
    // axles move with the length: at 1.5 they are 0.495 in front of and behind the middle.
    for (float x : {-0.42f, 0.42f})
        for (float z : {-0.33f * length, 0.33f * length})
            Part(s, "wheel", t, "wheel", Paint("tyre", Vec3(1)), Vec3(x, 0.19f, z),
                 Vec3(0.17f, 0.38f, 0.38f));
    // The question mark is turned by -heading to cancel the root's turn, so it faces the same way
    // on every mystery car. The arrow gets no such turn and therefore shows where the car points.
    if (mystery)
        Part(s, "questionMark", t, "question_mark", Paint("white", Vec3(1)), Vec3(0, 0.82f, 0),
             Vec3(0.6f), Vec3(50, -heading, 0));
    else
        Part(s, "navigation", t, "arrow", Paint("white", Vec3(1)), Vec3(0, 0.84f, 0.05f),
             Vec3(0.42f, 1, 0.42f));
    return root;
}

// A part of the picture blown up with square pixels, for looking at edges.
render::Image CropZoom(const render::Image& src, const int crop[4], int zoom) {
    // The output size depends only on the request: a part of 100 by 50 at zoom 4 gives 400 by 200,
    // even where it reaches outside the source. Zoom must be positive, which Parse() ensures.
    render::Image out;
    out.width = crop[2] * zoom;
    out.height = crop[3] * zoom;
    // Four bytes for each pixel, all 0. Pixels with no source keep this transparent black. The
    // sizes are widened before multiplying, so a large picture does not overflow int.
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Integer division repeats each source pixel: at zoom 4, output columns 0 to 3 all
            // read column crop[0]. There is no blending, which keeps the pixels square.
            int sx = crop[0] + x / zoom, sy = crop[1] + y / zoom;
            // With crop[0] = -2 and zoom 1, the first two columns are skipped here and stay
            // transparent.
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
            std::memcpy(&out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4],
                        &src.rgba[(size_t(sy) * size_t(src.width) + size_t(sx)) * 4], 4);
        }
    return out;
}

// Puts a sample of what the renderer can draw before a fixed camera: solid and see-through meshes,
// particles, a label in the world and UI. The particle effects are only created here; main()
// starts them after the scene is built.
void BuildScene(Engine& engine) {
    Scene& s = engine.scene();
    Part(s, "ground", nullptr, "plane", Paint("grass", Vec3(0.56f, 0.8f, 0.5f)), Vec3(0, 0, 2),
         Vec3(40, 1, 40));
    // The cube mesh is centred, so a height of 0.2 around -0.05 puts the board's top at 0.05. That
    // is why the cars, garage and belt on it are placed at y = 0.05.
    Part(s, "board", nullptr, "rounded_cube", Paint("board", Vec3(0.82f, 0.85f, 0.9f)),
         Vec3(0, -0.05f, 0), Vec3(7.4f, 0.2f, 8.6f));
    // Road around the board and its dashes.
    const Material asphalt = Paint("road", Vec3(0.36f, 0.38f, 0.44f));
    // The road meshes rest on the ground with their surface at 0.05. This one covers z from 4.6 to
    // 6.0, clear of the board, which ends at 4.3.
    Part(s, "roadN", nullptr, "road", asphalt, Vec3(0, 0, 5.3f), Vec3(9.6f, 1, 1.4f));
    Part(s, "roadW", nullptr, "road", asphalt, Vec3(-4.4f, 0, 0), Vec3(1.2f, 1, 9.2f));
    Part(s, "roadE", nullptr, "road", asphalt, Vec3(4.4f, 0, 0), Vec3(1.2f, 1, 9.2f));
    // The marking mesh is long in z, so 90 degrees lays it along this road. It is built 0.003
    // above its origin, which at y = 0.05 keeps the paint just above the road instead of in the
    // same plane.
    for (int i = 0; i < 4; ++i)
        Part(s, "dash", nullptr, "road_marking", Paint("paint", Vec3(1, 0.95f, 0.7f)),
             Vec3(-3.6f + 2.4f * float(i), 0.05f, 5.3f), Vec3(0.08f, 1, 1.6f), Vec3(0, 90, 0));
    // Parking slots beyond the road.
    for (int i = 0; i < 5; ++i) {
        // Slot centres run from -3.2 to 3.2 in steps of 1.6. With pads 1.4 wide this leaves gaps
        // of 0.2. The parked car and the emoji use x = -1.6, the second slot; the lock uses 3.2,
        // the last.
        float x = -3.2f + 1.6f * float(i);
        Part(s, "slot", nullptr, "slot_pad", Paint("pad", Vec3(0.6f, 0.63f, 0.7f)),
             Vec3(x, 0, 7.2f), Vec3(1.4f, 1, 2.2f), Vec3(0, 180, 0));
    }
    auto* lock = Part(s, "lock", nullptr, "lock_badge", Paint("gold", Vec3(1)),
                      Vec3(3.2f, 0.3f, 7.2f), Vec3(0.7f));
    (void)lock;
    // Cars on the board in several colours, facing different ways.
    struct C {
        Vec3 color;
        float x, z, heading;
        bool mystery;
    };
    // Positions are on the board's plane and headings in degrees, 0 looking along +z. The one
    // mystery car is included so that the question mark is drawn as well.
    const C cars[] = {
        {{0.95f, 0.3f, 0.32f}, -2.4f, 3.0f, 0, false},
        {{0.28f, 0.72f, 0.98f}, -0.8f, 3.0f, 0, false},
        {{1.0f, 0.8f, 0.22f}, 0.8f, 3.1f, 0, false},
        {{0.4f, 0.82f, 0.42f}, 2.4f, 3.0f, 180, false},
        {{1.0f, 0.52f, 0.76f}, -2.3f, 0.9f, 90, false},
        {{0.62f, 0.44f, 0.92f}, -0.2f, 0.8f, 270, true},
        {{1.0f, 0.6f, 0.2f}, 2.1f, 0.9f, 0, false},
        {{0.22f, 0.8f, 0.78f}, -1.6f, -1.3f, 0, false},
        {{0.3f, 0.42f, 0.85f}, 0.4f, -1.2f, 180, false},
        {{0.95f, 0.3f, 0.32f}, 2.4f, -1.3f, 0, false},
    };
    int n = 0;
    for (const C& c : cars) {
        char name[16];
        // n goes up inside this call, so the next line already sees the following number: car2,
        // car5 and car8 are the ones that get the longer body.
        std::snprintf(name, sizeof name, "car%d", n++);
        Car(s, name, c.color, Vec3(c.x, 0.05f, c.z), c.heading, n % 3 == 0 ? 1.9f : 1.5f,
            c.mystery);
    }
    // A parked car leaving with smoke, a garage with its counter.
    SceneObject* parked = Car(s, "parked", Vec3(0.4f, 0.82f, 0.42f), Vec3(-1.6f, 0.03f, 7.2f), 0);
    // A child of the parked car, so the offset is in the car's own space: low, to one side, and at
    // z = -0.85 just behind the rear end at -0.75.
    SceneObject* smoke = s.CreateObject("smoke", &parked->transform());
    smoke->transform().SetLocalPosition(Vec3(0.25f, 0.25f, -0.85f));
    smoke->AddComponent<ParticleEffect>()->style = "smoke";
    SceneObject* garage =
        Part(s, "garage", nullptr, "garage", Paint("garage", Vec3(0.98f, 0.82f, 0.45f)),
             Vec3(-2.6f, 0.05f, -3.2f), Vec3(1.5f, 1.2f, 1.5f), Vec3(0, 90, 0));
    // Placed in the garage's own space, where the mesh is 1 high, so 1.35 puts the number above
    // the roof.
    SceneObject* counter = s.CreateObject("counter", &garage->transform());
    counter->transform().SetLocalPosition(Vec3(0, 1.35f, 0));
    auto* label = counter->AddComponent<TextLabel>();
    label->text = "3";
    label->size = 0.5f;
    // A conveyor belt with a car on it.
    auto* belt = Part(s, "belt", nullptr, "belt", Paint("belt", Vec3(1.0f, 0.78f, 0.3f)),
                      Vec3(1.4f, 0.05f, -3.3f), Vec3(1.2f, 1, 4.0f), Vec3(0, 90, 0));
    belt->GetComponent<MeshRenderer>()->textureOffset = Vec2(0, 0.1f);
    // The belt's surface is at 0.05 + 0.12 = 0.17, so at 0.16 the car stands on it with its wheels
    // sunk by 0.01. Its heading of 90 matches the turn of the belt.
    Car(s, "beltCar", Vec3(0.98f, 0.45f, 0.3f), Vec3(0.6f, 0.16f, -3.3f), 90);
    // Passengers waiting by the slots.
    const Vec3 queue[] = {
        {0.95f, 0.3f, 0.32f}, {0.4f, 0.82f, 0.42f}, {0.4f, 0.82f, 0.42f}, {1.0f, 0.8f, 0.22f}};
    // Four passengers, 0.6 apart from x = -3.6, on the road between board and slots. Each has an
    // empty root at its feet; the head starts at 0.48, slightly inside the body, which is 0.5
    // high, so no gap shows at the neck.
    for (int i = 0; i < 4; ++i) {
        SceneObject* p = s.CreateObject("passenger");
        p->transform().SetLocalPosition(Vec3(-3.6f + 0.6f * float(i), 0.05f, 5.6f));
        Part(s, "body", &p->transform(), "person_body", Paint("p", queue[i]), Vec3(0),
             Vec3(0.42f, 0.5f, 0.42f));
        Part(s, "head", &p->transform(), "person_head", Paint("skin", Vec3(1.0f, 0.85f, 0.7f)),
             Vec3(0, 0.48f, 0), Vec3(0.32f));
    }
    SceneObject* emoji = Part(s, "emoji", nullptr, "emoji_happy", Paint("emoji", Vec3(1)),
                              Vec3(-1.6f, 1.3f, 7.2f), Vec3(0.6f));
    // The emoji floats above the parked car as a sign rather than an object, and a shadow would
    // tie it to the ground.
    emoji->GetComponent<MeshRenderer>()->castShadow = false;
    Part(s, "coin", nullptr, "coin", Paint("coin", Vec3(1.0f, 0.8f, 0.25f)), Vec3(0.0f, 1.2f, 7.2f),
         Vec3(0.55f), Vec3(0, 20, 0));
    // The only mesh here with an alpha below 1, so it shows whether blending works.
    Part(s, "ghost", nullptr, "rounded_cube", Paint("glass", Vec3(0.6f, 0.85f, 1.0f), 0.45f),
         Vec3(3.4f, 0.45f, 4.2f), Vec3(0.7f));
    SceneObject* bang = s.CreateObject("collide");
    bang->transform().SetLocalPosition(Vec3(-0.8f, 0.7f, 4.0f));
    bang->AddComponent<ParticleEffect>()->style = "collide";
    SceneObject* confetti = s.CreateObject("confetti");
    confetti->transform().SetLocalPosition(Vec3(-0.2f, 1.0f, 0.8f));
    confetti->AddComponent<ParticleEffect>()->style = "confetti";

    SceneObject* cam = s.CreateObject("Main Camera");
    // High up and behind the board, tilted 58 degrees down. The middle of the view meets the
    // ground about 15.5 / tan 58 = 9.7 further along z, at z = 1.2, which brings in both the board
    // and the slots beyond the road.
    cam->transform().SetLocalPosition(Vec3(0, 15.5f, -8.5f));
    cam->transform().SetLocalEulerAngles(Vec3(58, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 42;

    // UI: a top bar with the coin count and level, a booster with a radial timer.
    SceneObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // The anchor is a fraction of the parent: (0, 0) is its top left, (1, 0) its top right and
    // (0.5, 1) the middle of its bottom edge. pos is an offset from there in screen units, so
    // negative values lead inwards from the right or bottom.
    auto widget = [&](const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        SceneObject* o = s.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->SetPinned(anchor, pos, size);
        return o;
    };
    SceneObject* bar =
        widget("coinBar", &canvas->transform(), Vec2(1, 0), Vec2(-40, 60), Vec2(300, 96));
    auto* barImg = bar->AddComponent<Image>();
    barImg->color = Vec3(0.1f, 0.16f, 0.3f);
    barImg->SetAlpha(0.75f);
    barImg->cornerRadius = 48;
    auto* coins = widget("coins", &bar->transform(), Vec2(0.5f), Vec2(20, 0), Vec2(260, 96))
                      ->AddComponent<Text>();
    coins->text = "1,250";
    coins->fontSize = 52;
    coins->bold = true;
    SceneObject* lvl =
        widget("level", &canvas->transform(), Vec2(0.5f, 0), Vec2(0, 60), Vec2(360, 96));
    auto* lvlImg = lvl->AddComponent<Image>();
    lvlImg->color = Vec3(1, 0.55f, 0.2f);
    lvlImg->cornerRadius = 30;
    auto* lvlText = widget("levelText", &lvl->transform(), Vec2(0.5f), Vec2(0), Vec2(360, 96))
                        ->AddComponent<Text>();
    lvlText->text = "Level 12";
    lvlText->fontSize = 54;
    lvlText->bold = true;
    SceneObject* progress =
        widget("progress", &canvas->transform(), Vec2(0.5f, 0), Vec2(0, 170), Vec2(600, 28));
    // Track and fill have the same size and corners. The fill is the track's child, so it is drawn
    // over it, and its fill amount of 0.62 shows 372 of the 600 units.
    auto* track = progress->AddComponent<Image>();
    track->color = Vec3(0.15f, 0.2f, 0.32f);
    track->SetAlpha(0.5f);
    track->cornerRadius = 14;
    auto* fill = widget("fill", &progress->transform(), Vec2(0.5f), Vec2(0), Vec2(600, 28))
                     ->AddComponent<Image>();
    fill->color = Vec3(0.35f, 0.88f, 0.45f);
    fill->cornerRadius = 14;
    fill->fillMethod = FillMethod::Horizontal;
    fill->SetFillAmount(0.62f);
    // Three boosters, 190 wide and 250 apart around the middle, which leaves gaps of 60.
    for (int i = 0; i < 3; ++i) {
        SceneObject* b = widget("booster", &canvas->transform(), Vec2(0.5f, 1),
                                Vec2(-250 + 250 * float(i), -130), Vec2(190, 190));
        auto* bg = b->AddComponent<Image>();
        bg->color = i == 1 ? Vec3(0.3f, 0.62f, 1.0f) : Vec3(1.0f, 0.8f, 0.25f);
        bg->cornerRadius = 44;
        // Created before the label, so the shade lies over the background but under the text.
        auto* timer = widget("timer", &b->transform(), Vec2(0.5f), Vec2(0), Vec2(190, 190))
                          ->AddComponent<Image>();
        timer->color = Vec3(0, 0, 0);
        timer->SetAlpha(0.28f);
        timer->cornerRadius = 44;
        timer->fillMethod = FillMethod::Radial;
        // Only the middle booster has a running timer; with an amount of 0 the other two shades
        // cover nothing.
        timer->SetFillAmount(i == 1 ? 0.3f : 0.0f);
        auto* t = widget("label", &b->transform(), Vec2(0.5f), Vec2(0), Vec2(190, 190))
                      ->AddComponent<Text>();
        const char* names[] = {"Sort", "Shuffle", "VIP"};
        t->text = names[i];
        t->fontSize = 44;
        t->bold = true;
    }
}

// A board of `count` cars, each of 15 parts (body, cabin, 4 wheels, arrow,
// 4 seats, 2 seated passengers), the busiest the game gets.
void BuildBusyBoard(Engine& engine, int count) {
    Scene& s = engine.scene();
    const int columns = 6;
    // Rounds up, so a last row that is not full still counts: 60 cars need 10 rows, 7 cars need 2.
    const int rows = (count + columns - 1) / columns;
    Part(s, "ground", nullptr, "plane", Paint("grass", Vec3(0.56f, 0.8f, 0.5f)), Vec3(0),
         Vec3(60, 1, 60));
    // One cell is 1.3 by 2.1, plus half a unit of border on every side. 60 cars give a board of
    // 8.8 by 22.
    Part(s, "board", nullptr, "rounded_cube", Paint("board", Vec3(0.82f, 0.85f, 0.9f)),
         Vec3(0, -0.05f, 0), Vec3(columns * 1.3f + 1, 0.2f, rows * 2.1f + 1));
    const Vec3 colors[] = {{0.95f, 0.3f, 0.32f}, {0.28f, 0.72f, 0.98f}, {1.0f, 0.8f, 0.22f},
                           {0.4f, 0.82f, 0.42f}, {1.0f, 0.52f, 0.76f},  {0.62f, 0.44f, 0.92f}};
    for (int i = 0; i < count; ++i) {
        // Centres the grid on the origin: the six columns run from -3.25 to 3.25, and ten rows in
        // z from -9.45 to 9.45. i / columns must stay an integer division, as it gives the row.
        float x = (float(i % columns) - (columns - 1) * 0.5f) * 1.3f;
        float z = (float(i / columns) - (rows - 1) * 0.5f) * 2.1f;
        // Colours repeat every six cars, the same as the columns, so each column has one colour.
        // Every fourth car is turned round.
        SceneObject* car =
            Car(s, "car", colors[i % 6], Vec3(x, 0.05f, z), i % 4 == 0 ? 180.0f : 0.0f);
        Transform* t = &car->transform();
        // The lowest bit of k picks the side and k < 2 the front row, giving two seats at z = 0.15
        // and two at -0.3.
        for (int k = 0; k < 4; ++k)
            Part(s, "seat", t, "seat", Paint("seat", Vec3(0.3f, 0.3f, 0.35f)),
                 Vec3(k % 2 ? 0.2f : -0.2f, 0.42f, k < 2 ? 0.15f : -0.3f), Vec3(0.3f, 0.25f, 0.3f));
        // Riders sit on the two front seats, using the same x and z. They wear the car's colour,
        // and the head at 0.72 overlaps the body, which ends at 0.75.
        for (int k = 0; k < 2; ++k) {
            Part(s, "rider", t, "person_body", Paint("p", colors[i % 6]),
                 Vec3(k ? 0.2f : -0.2f, 0.5f, 0.15f), Vec3(0.22f, 0.25f, 0.22f));
            Part(s, "head", t, "person_head", Paint("skin", Vec3(1.0f, 0.85f, 0.7f)),
                 Vec3(k ? 0.2f : -0.2f, 0.72f, 0.15f), Vec3(0.16f));
        }
    }
    SceneObject* cam = s.CreateObject("Main Camera");
    float depth = float(rows) * 2.1f;
    // Moves back and up with the depth of the board, so that more rows still fit. Ten rows are 21
    // deep, which gives a height of 30.25 and z = -17.75. The rise of 1.25 against 0.75 is close
    // to the slope of the 58 degree tilt, which keeps the view near the board's centre.
    cam->transform().SetLocalPosition(Vec3(0, 4 + depth * 1.25f, -2 - depth * 0.75f));
    cam->transform().SetLocalEulerAngles(Vec3(58, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 42;
}

}  // namespace

// Returns 2 for wrong arguments, 1 when the context, renderer, reading back or writing fails, and
// 0 otherwise. The order matters: the context must exist before the renderer, which needs one for
// its GL calls. Locals are destroyed in reverse, so the renderer also goes before its context.
int main(int argc, char** argv) {
    Options opt;
    if (!Parse(argc, argv, opt)) {
        std::fprintf(
            stderr,
            "usage: render_check [--out file.png] [--gles] [--size WxH] [--frames N] [--time T]"
            " [--crop x,y,w,h] [--zoom N] [--samples N] [--cars N] [--window]\n");
        return 2;
    }
    // Holds either kind of context, so that everything after this choice is the same for a window
    // and for offscreen rendering.
    std::unique_ptr<render::GlContext> context;
    if (opt.window) {
        render::WindowConfig wc;
        wc.width = opt.width;
        wc.height = opt.height;
        wc.samples = opt.samples;
        wc.title = "render_check";
        auto win = render::GlfwWindow::Create(wc);
        if (!win) {
            std::fprintf(stderr, "render_check: %s\n", win.error().c_str());
            return 1;
        }
        // The window decides which API it provides, so its answer replaces the option; the
        // renderer and the report below both rely on it.
        opt.api = win.value()->api();
        context = std::move(win.value());
    } else {
        render::OffscreenConfig oc;
        oc.width = opt.width;
        oc.height = opt.height;
        oc.api = opt.api;
        oc.samples = opt.samples;
        auto ctx = render::EglOffscreen::Create(oc);
        if (!ctx) {
            std::fprintf(stderr, "render_check: %s\n", ctx.error().c_str());
            return 1;
        }
        context = std::move(ctx.value());
    }
    render::RendererConfig rc;
    rc.api = opt.api;
    auto renderer = render::Renderer::Create(rc);
    if (!renderer) {
        std::fprintf(stderr, "render_check: %s\n", renderer.error().c_str());
        return 1;
    }

    EngineConfig ec;
    // Uses the size the context really has, not the one asked for, so the UI is laid out for the
    // picture that is drawn.
    ec.screen = {context->width(), context->height()};
    Engine engine(ec);
    if (opt.cars > 0)
        BuildBusyBoard(engine, opt.cars);
    else
        BuildScene(engine);
    // Effects have to be playing before Advance(), or the time that passes there would not move
    // them and the picture would lack their particles.
    for (const auto& o : engine.scene().objects())
        if (auto* p = o->GetComponent<ParticleEffect>()) p->Play();
    engine.Advance(opt.time);

    render::Renderer& r = **renderer;
    render::GlContext& gl = *context;
    // The first frame compiles shader variants; time the ones after it.
    double total = 0, best = 1e9;
    render::RenderStats stats;
    // --frames 30 renders 31 and times the last 30. A single frame has no warm-up, so its time
    // includes the work of a first frame.
    const int frames = opt.frames + (opt.frames > 1 ? 1 : 0);
    for (int f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        // The target is bound anew for each frame before anything is drawn. The UI comes after the
        // scene so that it lies on top.
        gl.BindTarget();
        r.BeginFrame(gl.width(), gl.height());
        r.Render(engine);
        r.RenderUi(engine);
        r.Finish();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
        // Taken from the warm-up frame too and overwritten each time, so the report shows the
        // counts of the last frame.
        stats = r.frameStats();
        if (frames > 1 && f == 0) continue;
        total += ms;
        best = std::min(best, ms);
    }
    const render::RenderStats& s = stats;
    // The average divides by opt.frames because exactly that many frames were added to the total.
    // The cpu figure belongs to the last frame alone.
    std::printf(
        "render_check: %dx%d %s, %d draw calls, %d mesh instances, %d triangles, %d shadows, %d "
        "sprites, "
        "%d glyphs, %d ui items; frame %.2f ms (best %.2f, cpu %.2f) over %d frame(s)\n",
        gl.width(), gl.height(), opt.api == render::GlApi::Gles3 ? "GLES 3.0" : "GL 3.3",
        s.drawCalls, s.meshInstances, s.triangles, s.shadowBlobs, s.sprites, s.glyphs, s.uiItems,
        total / opt.frames, best, s.cpuMilliseconds, opt.frames);

    render::Image img;
    // Must come before Present(): once a window has swapped its buffers, the contents of the back
    // buffer are no longer defined.
    if (auto ok = gl.ReadPixels(img); !ok) {
        std::fprintf(stderr, "render_check: %s\n", ok.error().c_str());
        return 1;
    }
    gl.Present();
    // Runs only when a part with a real width and height was asked for, so CropZoom() does not get
    // an empty size.
    if (opt.crop[2] > 0 && opt.crop[3] > 0) img = CropZoom(img, opt.crop, opt.zoom);
    if (auto ok = render::WritePng(opt.out, img); !ok) {
        std::fprintf(stderr, "render_check: %s\n", ok.error().c_str());
        return 1;
    }
    std::printf("render_check: wrote %s\n", opt.out.c_str());
    return 0;
}

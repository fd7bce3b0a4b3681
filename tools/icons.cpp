// carpark_icons --out DIR: the page's icons, drawn by the game's renderer from
// the game's own car model (a red Seat4 with its arrow, seen from above on the
// game's yellow): icon-192.png, icon-512.png, icon-maskable-512.png (the car
// inside the safe circle), apple-touch-icon.png (180), favicon-32.png and
// favicon.ico. The web build runs it, so the icons follow the model.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/driver/HeadlessGame.h"
#include "cars/Car.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/platform/Log.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "game/CarMaterialData.h"
#include "game/Templates.h"
#include "ui/sound/SoundBank.h"

#ifndef CARPARK_ASSETS_DIR
#define CARPARK_ASSETS_DIR "assets"
#endif

using namespace engine;

namespace {

// The ground, the camera background, the lighting backdrop and the frame clear all take this one
// value, so a change here keeps them in step.
const Vec3 kBackground{1.0f, 0.79f, 0.24f};  // the page's loading-bar yellow

struct Icon {
    const char* file;
    int size;
    float distance;  // camera distance: farther keeps the car inside a maskable icon's circle
};

// A PNG-in-ICO favicon: browsers and OSes read the PNG inside as it is.
bool WriteIco(const std::string& path, const std::string& png, int size) {
    std::ofstream f(path, std::ios::binary);
    // ICO numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
    auto u16 = [&f](std::uint16_t v) {
        f.put(char(v & 0xFF));
        f.put(char(v >> 8));
    };
    // Low half first, then u16 orders the bytes inside each half: 22 becomes 16 00 00 00 in hex.
    auto u32 = [&u16](std::uint32_t v) {
        u16(std::uint16_t(v & 0xFFFF));
        u16(std::uint16_t(v >> 16));
    };
    u16(0);
    u16(1);  // an icon
    u16(1);  // one image
    // Width and height have one byte each, so 256 cannot be stored and the format uses 0 for it;
    // 32 is written as it is.
    f.put(char(size >= 256 ? 0 : size));
    f.put(char(size >= 256 ? 0 : size));
    f.put(0);  // no palette
    f.put(0);
    u16(1);   // planes
    u16(32);  // bits per pixel
    u32(std::uint32_t(png.size()));
    // The offset counts from the start of the file: a 6-byte header and one 16-byte entry put the
    // PNG at byte 22. A second image would need another entry and would move this offset.
    u32(6 + 16);  // the PNG follows the one entry
    f.write(png.data(), std::streamsize(png.size()));
    // A failed open or an earlier failed write leaves the stream in a bad state, so this one test
    // covers them too.
    return bool(f);
}

// A file that cannot be opened gives an empty string and no error, so main calls this only after
// WritePng has reported success for the same path.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    log::SetMinimumLevel(log::Level::Error);
    CLI::App cli{"carpark_icons: the page's icons from the game's car model"};
    std::string out = ".", assetsDir = CARPARK_ASSETS_DIR;
    cli.add_option("--out", out, "folder to write the icons to");
    cli.add_option("--assets", assetsDir, "the assets folder");
    // The macro returns from main by itself on a bad option or on --help, with CLI11's exit code.
    CLI11_PARSE(cli, argc, argv);

    auto assets = LoadAllAssets(assetsDir, "", nullptr);
    if (!assets.ok()) {
        std::fprintf(stderr, "carpark_icons: %s\n", assets.error().c_str());
        // Exit code 2 means that the assets or the car template could not be had; 1 means that
        // drawing or writing failed.
        return 2;
    }
    Engine engine;
    SoundBank sounds;
    // Spawn finds "Seat4" by name in this pool, so the templates must be registered before the car
    // is asked for.
    RegisterTemplates(engine.pool(), assets.value(), sounds);
    Scene& scene = engine.scene();

    // The object is made inactive and switched on only after its configs are filled in, so
    // whatever runs on activation finds them set.
    SceneObject* materialsObj = scene.CreateObject("CarMaterialData", nullptr, false);
    auto* materials = materialsObj->AddComponent<CarMaterialData>();
    materials->carMaterialConfig = assets.value().materials.carMaterialConfig;
    materials->seat4Config = assets.value().materials.seat4Config;
    materials->seat6Config = assets.value().materials.seat6Config;
    materials->seat8Config = assets.value().materials.seat8Config;
    materials->secretCar = assets.value().materials.secretCar;
    materialsObj->SetActive(true);

    SceneObject* ground = scene.CreateObject("ground", nullptr, false);
    auto* plane = ground->AddComponent<MeshRenderer>("plane", Material{"Ground", kBackground});
    plane->castShadow = false;
    ground->transform().SetLocalScale(Vec3(40, 1, 40));
    ground->SetActive(true);

    SceneObject* carObj = engine.pool().Spawn("Seat4", Vec3(0), Euler(0, 35, 0));
    // A failed spawn and an object without a Car both end as null here, so one check below serves
    // for both.
    Car* car = carObj ? carObj->GetComponent<Car>() : nullptr;
    if (!car) {
        std::fprintf(stderr, "carpark_icons: no Seat4 car template\n");
        return 2;
    }
    car->Init(int(ColorType::Red), false);

    // The scene is built once; for each icon the loop only moves this camera and sets the screen
    // size, so the car keeps one pose throughout.
    SceneObject* camObj = scene.CreateObject("Main Camera", nullptr, false);
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 30;
    cam->backgroundColor = kBackground;
    camObj->SetActive(true);

    // The car's size goes roughly with the inverse of the distance: at 7.8 it is about 6.0 / 7.8 =
    // 77% as large as in icon-512.png. Keep the favicon-32.png entry at 32 pixels, since the .ico
    // is made from that file after the loop.
    const Icon icons[] = {{"icon-512.png", 512, 6.0f},
                          {"icon-192.png", 192, 6.0f},
                          {"icon-maskable-512.png", 512, 7.8f},
                          {"apple-touch-icon.png", 180, 6.4f},
                          {"favicon-32.png", 32, 5.4f}};
    for (const Icon& icon : icons) {
        render::OffscreenConfig oc;
        oc.width = oc.height = icon.size;
        // The target's size is fixed when the context is created, so each icon gets its own. The
        // renderer is declared after the context and so is destroyed before it.
        auto ctx = render::EglOffscreen::Create(oc);
        if (!ctx.ok()) {
            std::fprintf(stderr, "carpark_icons: %s\n", ctx.error().c_str());
            return 1;
        }
        render::RendererConfig rc;
        rc.api = ctx.value()->api();
        rc.lighting.backgroundTop = rc.lighting.backgroundBottom = kBackground;
        auto renderer = render::Renderer::Create(rc);
        if (!renderer.ok()) {
            std::fprintf(stderr, "carpark_icons: %s\n", renderer.error().c_str());
            return 1;
        }
        engine.screen() = {icon.size, icon.size};
        // From above and in front, a little to the side, as the board is seen.
        const Vec3 look(0, 0.35f, 0.05f);
        // Normalizing makes icon.distance the true distance from the look point, whatever the
        // direction's length. At 6.0 the camera stands near (1.25, 5.34, -3.04).
        camObj->transform().SetLocalPosition(look + glm::normalize(Vec3(0.25f, 1.0f, -0.62f)) *
                                                        icon.distance);
        camObj->transform().LookAt(look);
        ctx.value()->BindTarget();
        renderer.value()->BeginFrame(icon.size, icon.size, kBackground);
        renderer.value()->Render(engine);
        // Finish comes before ReadPixels, so that the pixels are read from a completed frame.
        renderer.value()->Finish();
        render::Image img;
        if (auto r = ctx.value()->ReadPixels(img); !r.ok()) {
            std::fprintf(stderr, "carpark_icons: %s\n", r.error().c_str());
            return 1;
        }
        // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on, up to 4095 for the
        // 32-pixel icon.
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // opaque
        const std::string path = out + "/" + icon.file;
        if (auto r = render::WritePng(path, img); !r.ok()) {
            std::fprintf(stderr, "carpark_icons: %s\n", r.error().c_str());
            return 1;
        }
        // A path is printed only once its file is written; a later failure leaves the earlier
        // icons in place.
        std::printf("%s\n", path.c_str());
    }
    if (!WriteIco(out + "/favicon.ico", ReadAll(out + "/favicon-32.png"), 32)) {
        std::fprintf(stderr, "carpark_icons: cannot write %s/favicon.ico\n", out.c_str());
        return 1;
    }
    std::printf("%s/favicon.ico\n", out.c_str());
    return 0;
}

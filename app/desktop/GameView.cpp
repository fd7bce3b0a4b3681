#include "app/desktop/GameView.h"

#include <memory>

#include "app/driver/HeadlessGame.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/openal/OpenALAudioBackend.h"
#include "engine/platform/Log.h"
#include "ui/camera/BoardFraming.h"
#include "ui/camera/CameraScale.h"

namespace {
// The bars beside the fitted picture: what the game's camera asks for.
engine::Vec3 BarColour(HeadlessGame& game) {
    const engine::Camera* cam = game.scene().camera;
    return cam ? cam->backgroundColor : engine::Vec3(0.09f, 0.11f, 0.16f);
}
}  // namespace

engine::Result<std::unique_ptr<GameView>> GameView::Create(engine::render::GlApi api, int samples,
                                                           bool fontInSteps) {
    engine::render::RendererConfig config;
    config.api = api;
    config.samples = samples;
    config.fontInSteps = fontInSteps;
    auto r = engine::render::Renderer::Create(config);
    if (!r.ok()) return engine::Fail(r.error());
    std::unique_ptr<GameView> v(new GameView());
    v->renderer_ = std::move(r.value());
    return v;
}

engine::render::RenderStats GameView::Draw(HeadlessGame& game, int w, int h) {
    if (game.sceneName() != "startup") renderer_->FinishFont();
    renderer_->BeginFrame(w, h, BarColour(game));
    engine::render::RenderStats stats = renderer_->Render(game.engine());
    stats.Add(renderer_->RenderUi(game.engine()));
    renderer_->EndFrame();
    ++framesDrawn_;
    return stats;
}

bool GameView::DrawIfChanged(HeadlessGame& game, int w, int h, bool force) {
    // A stepped font bake has only the loading bar's frames: play never waits on a glyph.
    if (game.sceneName() != "startup") renderer_->FinishFont();
    // The first frame links only what it draws with; each later one links one
    // more program (a few ms on a software GL), long before play needs them.
    if (framesDrawn_ > 0 && !shadersLinked_) {
        auto linked = renderer_->LinkShaders();
        shadersLinked_ = linked.ok() && linked.value();
    }
    if (!renderer_->CollectFrame(game.engine(), w, h, BarColour(game)) && !force) return false;
    renderer_->DrawCollected();
    ++framesDrawn_;
    return true;
}

void ResizeGame(HeadlessGame& game, int width, int height) {
    engine::Screen& s = game.engine().screen();
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    if (engine::Camera* cam = game.scene().camera)
        if (auto* fit = cam->gameObject()->GetComponent<CameraScale>()) {
            fit->Fit();
            if (auto* framing = cam->gameObject()->GetComponent<BoardFraming>()) framing->Frame();
        }
}

void UseDeviceAudio(engine::Engine& e) {
    auto audio = engine::OpenOpenALAudio();
    if (audio.ok()) {
        e.SetAudio(std::move(audio.value()));
    } else {
        // Not the engine's recording backend: a long play would only grow its log.
        e.SetAudio(std::make_unique<engine::SilentAudioBackend>());
        engine::log::Warn("audio: " + audio.error() + "; playing silently");
    }
}

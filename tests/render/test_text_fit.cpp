// Every text of every screen and popup, laid out on two phones with the
// renderer's own font metrics (no window): it must fit its box, stay clear of
// buttons it is not part of, and read at phone size (12 CSS px at least, body
// text 14). Runtime texts get their longest likely values first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/testing/SkipOrFailOnCi.h"

namespace {

using engine::Rect;
using engine::Vec2;
namespace render = engine::render;

const render::FontAtlas* Atlas() {
    static std::unique_ptr<render::FontAtlas> atlas = [] {
        std::vector<std::string> files;
        for (const char* n : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) {
            std::string p = render::FindFontFile("", n);
            if (!p.empty()) files.push_back(p);
        }
        if (files.size() < 2) return std::unique_ptr<render::FontAtlas>();
        auto r = render::FontAtlas::Bake(files);
        return r ? std::make_unique<render::FontAtlas>(std::move(r.value()))
                 : std::unique_ptr<render::FontAtlas>();
    }();
    return atlas.get();
}

struct Phone {
    const char* name;
    int cssWidth, cssHeight;
    int ratio;  // device pixels per CSS pixel
};
// 390 x 844 CSS px; a 1080 x 1920 phone is 360 x 640 CSS px at ratio 3.
const Phone kPhones[] = {{"390x844", 390, 844, 3}, {"1080x1920", 360, 640, 3}};
constexpr float kMinPx = 12, kMinBodyPx = 14;

bool Overlaps(const Rect& a, const Rect& b) {
    const float slack = 0.5f;
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width &&
           a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
    const float slack = 1;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool SameRect(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.width - b.width) < 1 &&
           std::abs(a.height - b.height) < 1;
}

bool IsAncestor(const engine::Transform* a, const engine::Transform* of) {
    for (const engine::Transform* t = of; t; t = t->parent())
        if (t == a) return true;
    return false;
}

std::string PathOf(const engine::SceneObject* o) {
    std::string p = o->name();
    for (const engine::Transform* t = o->transform().parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

// The rect the glyphs take inside their text's rect, after the renderer's
// shrink-to-fit, and the em size they are drawn at (canvas units).
struct Drawn {
    Rect box;
    float em = 0;
    bool tooTall = false;
};

Drawn Lay(const engine::Text& t, const Rect& r, float scale) {
    render::TextStyle st;
    st.font = t.bold ? render::kFontBold : render::kFontRegular;
    st.size = t.fontSize * scale;
    std::string scratch;
    const std::string_view text = render::FitText(*Atlas(), t.text, st, r.width, t.wrap, scratch);
    const Vec2 m = render::MeasureText(*Atlas(), text, st);
    Drawn d;
    d.em = st.size;
    const float x = t.alignment == engine::TextAlignment::Left    ? r.x
                    : t.alignment == engine::TextAlignment::Right ? r.x + r.width - m.x
                                                                  : r.x + (r.width - m.x) * 0.5f;
    d.box = {x, r.y + (r.height - m.y) * 0.5f, m.x, m.y};
    d.tooTall = m.y > r.height * 1.15f;
    return d;
}

// Runtime texts at their longest likely values.
void FillRuntimeTexts(engine::Scene& scene) {
    struct Fill {
        const char* path;
        const char* text;
    };
    const Fill fills[] = {
        {"PlayScreen/levelText", "LEVEL 9999"},
        {"PlayScreen/coinPill/coinText", "999999"},
        {"Toast/noti/text", "Progress can't be saved right now"},
        {"Services/RewardedVideo/countdownText", "REWARD IN 5 S"},
        {"PlayScreen/WinPopup/card/rewardBonus", "500"},
        {"PlayScreen/SettingPopup/card/verisonText", "Version_0.1.0"},
    };
    for (const Fill& f : fills)
        if (engine::SceneObject* o = scene.FindPath(f.path))
            if (auto* t = o->GetComponent<engine::Text>()) t->text = f.text;
}

std::string CheckScreen(HeadlessGame& game, const Phone& phone) {
    std::ostringstream faults;
    engine::Engine& e = game.engine();
    engine::UISystem& ui = e.ui();
    const float cssPerUnit = float(phone.cssWidth) / ui.canvasSize().x;
    const Rect canvas = engine::Canvas::ReferenceRect();
    std::vector<const engine::Image*> buttons;
    for (const auto& o : e.scene().objects())
        if (o->GetComponent<engine::Button>())
            if (const auto* img = o->GetComponent<engine::Image>()) buttons.push_back(img);

    int checked = 0;
    for (const auto& o : e.scene().objects()) {
        const auto* t = o->GetComponent<engine::Text>();
        if (!t || t->text.empty() || !t->rectTransform()) continue;
        const Rect r = t->rectTransform()->CanvasRect();
        const float scale = t->rectTransform()->CanvasScale().y;
        if (scale <= 0) continue;  // grown in later (the win popup's "no thanks")
        ++checked;
        const Drawn d = Lay(*t, r, scale);
        const std::string where = PathOf(o.get()) + " \"" + t->text + "\"";
        const float px = d.em * cssPerUnit;
        const float min = t->bold ? kMinPx : kMinBodyPx;
        if (px < min - 0.05f) faults << where << ": " << px << " CSS px, under " << min << "\n";
        if (d.tooTall) faults << where << ": its lines are taller than its box\n";
        if (!Inside(d.box, canvas)) faults << where << ": off the screen\n";
        // Inside the nearest box drawn behind it (a card, a pill, a button).
        for (const engine::Transform* p = o->transform().parent(); p; p = p->parent()) {
            const auto* img = p->gameObject()->GetComponent<engine::Image>();
            if (!img || !img->rectTransform()) continue;
            if (img->rectTransform()->CanvasRect().width >= canvas.width - 1) break;  // a dim
            if (!Inside(d.box, img->rectTransform()->CanvasRect()))
                faults << where << ": spills out of " << p->gameObject()->name() << "\n";
            break;
        }
        const engine::Image* own = nullptr;  // the button this text labels, if any
        for (const engine::Image* b : buttons)
            if (IsAncestor(b->transform(), &o->transform())) own = b;
        for (const engine::Image* b : buttons) {
            if (IsAncestor(b->transform(), &o->transform())) continue;
            // Buttons in one place take turns (the rating's OK and RATE).
            if (own &&
                SameRect(own->rectTransform()->CanvasRect(), b->rectTransform()->CanvasRect()))
                continue;
            // Only buttons on the same screen or popup: the nearest shared ancestor
            // below the canvas's root must not be the root itself.
            const engine::Transform* root = &o->transform();
            while (root->parent()) root = root->parent();
            const engine::Transform* broot = b->transform();
            while (broot->parent()) broot = broot->parent();
            if (root != broot) continue;
            const engine::Transform* popupOfText = &o->transform();
            while (popupOfText->parent() && popupOfText->parent() != root)
                popupOfText = popupOfText->parent();
            if (!IsAncestor(popupOfText, b->transform())) continue;
            if (Overlaps(d.box, b->rectTransform()->CanvasRect()))
                faults << where << ": under or over " << PathOf(b->gameObject()) << "\n";
        }
    }
    if (checked < 40) faults << "only " << checked << " texts found\n";
    return faults.str();
}

// The labels standing on the board: capital height projected to CSS px.
std::string CheckWorldLabels(HeadlessGame& game, const Phone& phone) {
    std::ostringstream faults;
    engine::Engine& e = game.engine();
    const engine::Camera* cam = game.scene().camera;
    const float cssPerPixel = float(phone.cssWidth) / float(e.screen().width);
    const float capEm = Atlas()->metrics(render::kFontBold).capHeight;
    for (const auto& o : e.scene().objects()) {
        const auto* l = o->GetComponent<engine::TextLabel>();
        if (!l || !o->activeInHierarchy() || l->text.empty()) continue;
        const engine::Vec3 at = o->transform().position();
        const engine::Vec3 up = cam->transform()->up();
        const float capPx =
            std::abs(cam->WorldToScreenPoint(at + up * l->size).y - cam->WorldToScreenPoint(at).y);
        const float px = capPx / capEm * cssPerPixel;
        if (px < kMinPx - 0.05f)
            faults << PathOf(o.get()) << " \"" << l->text << "\": " << px << " CSS px, under "
                   << kMinPx << "\n";
    }
    return faults.str();
}

TEST(TextFit, EveryScreenAndPopupReadsOnAPhone) {
    if (!Atlas()) SKIP_OR_FAIL_ON_CI("DejaVu fonts not installed");
    for (const Phone& phone : kPhones) {
        for (int level : {1, 24}) {
            SCOPED_TRACE(testing::Message() << phone.name << ", level " << level);
            HeadlessOptions o;
            o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
            o.screen = {phone.cssWidth * phone.ratio, phone.cssHeight * phone.ratio};
            o.startup = true;
            o.startLevel = level;
            auto g = HeadlessGame::Create(o);
            ASSERT_TRUE(g.ok()) << g.error();
            HeadlessGame& game = *g.value();
            if (level == 1) {
                FillRuntimeTexts(game.engine().scene());
                EXPECT_EQ(CheckScreen(game, phone), "");
            }
            game.Advance(6);  // past the loading bar: the board and its labels
            EXPECT_EQ(CheckWorldLabels(game, phone), "");
        }
    }
}

// Each intro card's sentence, laid out on both phones, stays in its own box
// and off the card's picture: three of the six once ran to a third line that
// the picture covered.
TEST(TextFit, IntroCardSentencesClearTheirPicture) {
    if (!Atlas()) SKIP_OR_FAIL_ON_CI("DejaVu fonts not installed");
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.screen = {phone.cssWidth * phone.ratio, phone.cssHeight * phone.ratio};
        o.startLevel = 2;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        HeadlessGame& game = *g.value();
        game.Advance(3);
        ASSERT_TRUE(game.Press("PlayScreen/settingButton").ok());
        ASSERT_TRUE(game.Press("PlayScreen/SettingPopup/card/introButton").ok());  // every card
        engine::Scene& scene = game.engine().scene();
        const engine::SceneObject* body = scene.FindPath("PlayScreen/IntroCard/card/body");
        const engine::SceneObject* picture = scene.FindPath("PlayScreen/IntroCard/card/picture");
        ASSERT_TRUE(body && picture);
        int cards = 0;
        while (scene.FindPath("PlayScreen/IntroCard")->activeSelf()) {
            const auto* t = body->GetComponent<engine::Text>();
            const Rect r = t->rectTransform()->CanvasRect();
            const Drawn d = Lay(*t, r, t->rectTransform()->CanvasScale().y);
            const Rect pic = picture->GetComponent<engine::RectTransform>()->CanvasRect();
            EXPECT_FALSE(d.tooTall) << '"' << t->text << "\": taller than its box";
            EXPECT_FALSE(Overlaps(d.box, pic)) << '"' << t->text << "\": under the picture";
            ASSERT_TRUE(game.Press("PlayScreen/IntroCard/card/closeButton").ok());
            ASSERT_LT(++cards, 10) << "GOT IT never closes the cards";
        }
        EXPECT_EQ(cards, 6);
    }
}

}  // namespace

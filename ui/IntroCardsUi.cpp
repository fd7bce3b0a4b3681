/*
 * Builds the intro card under the canvas and hands its parts to IntroCards. BuildIntroCards makes
 * the popup frame, rearranges its body text, adds a picture panel and calls Draw, which lays out
 * one picture node per feature. The nodes go into the pictures array, where ShowCard later
 * switches on the one that matches. Flat, Car and Seats are the shared shapes, placed by offsets
 * from their parent's centre.
 */
#include "ui/IntroCardsUi.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/IntroCards.h"
#include "ui/kit/UiKit.h"

using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

const Vec3 kBoard{0.86f, 0.88f, 0.92f};
const Vec3 kCream{0.96f, 0.93f, 0.84f};
const Vec3 kGlass{0.8f, 0.9f, 1.0f};
const Vec3 kDark{0.3f, 0.33f, 0.4f};

engine::Image* Flat(const char* name, Transform* parent, Vec2 pos, Vec2 size, Vec3 color,
                    float radius) {
    engine::Image* i = uikit::Image(name, parent, {0.5f, 0.5f}, pos, size, color, radius);
    // The shapes are decoration and must not take pointer presses meant for the card.
    i->raycastTarget = false;
    return i;
}

// A car seen from above, facing right: body, windscreen, and its arrow.
Transform* Car(Transform* p, Vec2 at, Vec3 color, float length = 150, const char* mark = "→") {
    engine::Image* body = Flat("car", p, at, {length, 84}, color, 26);
    Transform* t = body->transform();
    // Offsets scale with the car: at length 150 the glass sits 18 to one side of the centre and
    // the mark 27 to the other.
    Flat("glass", t, {length * 0.12f, 0}, {34, 64}, kGlass, 10);
    uikit::Text("mark", t, {0.5f, 0.5f}, {-length * 0.18f, 0}, {70, 70}, mark, 52, {1, 1, 1});
    return t;
}

// Seats in two rows along a long car.
void Seats(Transform* car, int count, float length) {
    // count has to be even and at least 4: perRow - 1 is a divisor below, and an odd count would
    // lay its last seat over another.
    const int perRow = count / 2;
    for (int i = 0; i < count; ++i) {
        // Six seats on a length of 300 give perRow 3 and x at -102, -27 and 48; the second row
        // repeats these at the other y.
        const float x = -length * 0.34f + float(i % perRow) * (length * 0.5f / float(perRow - 1));
        Flat("seat", car, {x, i < perRow ? -20.0f : 20.0f}, {24, 24}, {1, 1, 1}, 12);
    }
}

engine::SceneObject* Picture(const char* name, Transform* panel) {
    // The pictures share one centre and size, so they overlap until ShowCard leaves a single one
    // active.
    engine::SceneObject* o = uikit::Node(name, panel, {0.5f, 0.5f}, {0, 0}, {640, 320});
    return o;
}

void Draw(IntroCards* cards, Transform* panel) {
    using F = IntroCards;
    {  // a garage with its count, its next car coming out
        engine::SceneObject* o = Picture("garage", panel);
        Transform* t = &o->transform();
        engine::Image* box = Flat("box", t, {-150, 0}, {200, 200}, kDark, 24);
        Flat("door", box->transform(), {0, 40}, {150, 90}, {0.2f, 0.22f, 0.28f}, 12);
        uikit::Text("count", box->transform(), {0.5f, 0.5f}, {0, -50}, {120, 80}, "3", 64,
                    {1, 1, 1});
        Car(t, {110, 40}, uikit::kBlue);
        uikit::Text("out", t, {0.5f, 0.5f}, {110, -50}, {200, 90}, "→", 60, kDark);
        // The index must name the feature drawn here, since ShowCard compares it with the front of
        // the queue.
        cards->pictures[F::Garage] = o;
    }
    {  // a belt carrying a row of cars
        engine::SceneObject* o = Picture("belt", panel);
        Transform* t = &o->transform();
        Flat("band", t, {0, 0}, {600, 130}, {0.35f, 0.37f, 0.42f}, 30);
        const Vec3 colors[] = {uikit::kRed, uikit::kGreen, uikit::kOrange};
        // Centres fall at -190, 0 and 190, so cars 140 long stand 50 apart.
        for (int i = 0; i < 3; ++i) Car(t, {-190.0f + 190.0f * float(i), 0}, colors[i], 140);
        uikit::Text("round", t, {0.5f, 0.5f}, {0, -125}, {620, 70}, "← round it goes →", 44, kDark,
                    false);
        cards->pictures[F::Belt] = o;
    }
    {  // a covered car behind a coloured one
        engine::SceneObject* o = Picture("mystery", panel);
        Transform* t = &o->transform();
        Transform* hidden = Car(t, {-110, 0}, kCream, 150, "?");
        // Car draws its mark in white, which would hardly show on cream. The lookup depends on the
        // name "mark" given there.
        hidden->Find("mark")->gameObject()->GetComponent<engine::Text>()->color = kDark;
        Car(t, {90, 0}, uikit::kPurple);
        cards->pictures[F::Mystery] = o;
    }
    {  // six seats
        engine::SceneObject* o = Picture("seat6", panel);
        Transform* car = Car(&o->transform(), {0, 0}, uikit::kGreen, 300);
        Seats(car, 6, 300);
        cards->pictures[F::Seat6] = o;
    }
    {  // ten seats
        engine::SceneObject* o = Picture("seat10", panel);
        Transform* car = Car(&o->transform(), {0, 0}, uikit::kOrange, 420);
        Seats(car, 10, 420);
        cards->pictures[F::Seat10] = o;
    }
    {  // a car at 45 degrees: its body and glass turned, the arrow pointing up and right
        engine::SceneObject* o = Picture("diagonal", panel);
        Transform* t = &o->transform();
        // Put together from siblings instead of Car(): the arrow glyph is already diagonal, and as
        // a child of the turned body it would turn another 45 degrees.
        engine::Image* body = Flat("car", t, {0, 0}, {190, 96}, uikit::kBlue, 30);
        body->transform()->SetLocalRotation(engine::Euler(0, 0, 45));
        engine::Image* glass = Flat("glass", t, {16, -16}, {38, 72}, kGlass, 10);
        glass->transform()->SetLocalRotation(engine::Euler(0, 0, 45));
        uikit::Text("mark", t, {0.5f, 0.5f}, {-18, 18}, {70, 70}, "↗", 56, {1, 1, 1});
        cards->pictures[F::Diagonal] = o;
    }
}

}  // namespace

IntroCards* BuildIntroCards(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    // Title and body start empty, as ShowCard writes them at each showing. The call returns the
    // popup's root and hands back the inner card through its last argument.
    engine::SceneObject* root = uikit::Popup("IntroCard", canvas, "", "", &card);
    card->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {860, 1080};
    auto* cards = root->AddComponent<IntroCards>();
    // The texts are found by the names uikit::Popup gives them, so a rename there has to be
    // matched here.
    cards->titleText = card->Find("title")->gameObject()->GetComponent<engine::Text>();
    cards->bodyText = card->Find("body")->gameObject()->GetComponent<engine::Text>();
    if (auto* rt = card->Find("body")->gameObject()->GetComponent<engine::RectTransform>()) {
        // Counted as centres from the same edge, the picture ends at 410 + 170 = 580, the body
        // fills 580 to 760 and the page line starts at 785.
        rt->anchoredPosition.y = 670;
        rt->sizeDelta = {780, 180};  // three lines, clear of the picture and the page line
    }
    uikit::Text("new", card, {0.5f, 0}, {0, 190}, {600, 50}, "NEW!", 38, uikit::kOrange);
    engine::Image* panel =
        uikit::Image("picture", card, {0.5f, 0}, {0, 410}, {680, 340}, kBoard, 36);
    // This panel is not made by Flat, so its pointer presses are turned off here.
    panel->raycastTarget = false;
    Draw(cards, panel->transform());
    cards->pageText = uikit::Text("page", card, {0.5f, 0}, {0, 810}, {300, 50}, "", 36,
                                  {0.45f, 0.48f, 0.58f}, false);
    cards->closeButton = uikit::Button("closeButton", card, {0.5f, 1}, {0, -110}, {460, 130},
                                       uikit::kGreen, "GOT IT", 52);
    return cards;
}

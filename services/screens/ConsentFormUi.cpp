// The consent form's screen, built with the play scene's UI kit.
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/screens/ConsentForm.h"
#include "ui/kit/UiKit.h"

// Builds the tree from the dimmed root down to the card, its texts and buttons, and returns the
// component with both buttons set, ready for Bind.
ConsentForm* BuildConsentForm(engine::Transform* canvas) {
    engine::SceneObject* root = uikit::Node("ConsentForm", canvas, {0, 0}, {0, 0}, {1080, 1920});
    // Stretching makes the dim layer follow the canvas size instead of staying at 1080 by 1920.
    root->GetComponent<engine::RectTransform>()->SetStretched();
    auto* dim = root->AddComponent<engine::Image>();  // modal: nothing below takes presses
    dim->color = {0.05f, 0.07f, 0.12f};
    dim->SetAlpha(0.7f);
    engine::Transform* card =
        &uikit::Image("card", &root->transform(), {0.5f, 0.5f}, {0, 0}, {900, 1320}, {1, 1, 1}, 60)
             ->gameObject()
             ->transform();
    uikit::Text("title", card, {0.5f, 0}, {0, 110}, {820, 100}, "YOUR PRIVACY", 72, uikit::kInk);
    // Paragraphs that wrap to the card: at phone size every line stays 14 px
    // or more and the last one clear of the buttons.
    struct Paragraph {
        const char* text;
        float top, height;
    };
    // Tops and heights are measured down from the card's top edge. The last paragraph ends at 835
    // + 110 = 945; the accept button, centred 260 above the bottom of the 1320 card and 140 high,
    // starts at 990, which leaves 45 between them. Longer text needs these numbers worked out
    // again.
    const Paragraph paragraphs[] = {
        {"We show ads so the game stays free.", 200, 60},
        {"With your permission, our ad partners may use data from this device, such as an "
         "advertising ID and what you tap, to show ads that suit you: personalised ads.",
         285, 310},
        {"If you decline, you still see ads, only less relevant ones. Nothing else changes in "
         "the game.",
         615, 200},
        {"Change your answer at any time under Settings > Privacy.", 835, 110},
    };
    // Text is placed by its centre, hence half the height: the second paragraph, top 285 and
    // height 310, is centred at 440 and ends at 595, 20 above the next.
    for (const Paragraph& p : paragraphs)
        uikit::Text("body", card, {0.5f, 0}, {0, p.top + p.height * 0.5f}, {820, p.height}, p.text,
                    42, {0.3f, 0.33f, 0.43f}, false)
            ->wrap = true;
    // The component sits on the root, so hiding its object hides the dim layer and card together.
    auto* form = root->AddComponent<ConsentForm>();
    form->acceptButton = uikit::Button("acceptButton", card, {0.5f, 1}, {0, -260}, {760, 140},
                                       uikit::kGreen, "ACCEPT PERSONALISED ADS", 42);
    form->declineButton = uikit::Button("declineButton", card, {0.5f, 1}, {0, -100}, {620, 110},
                                        uikit::kGrey, "DECLINE", 42);
    root->SetActive(false);
    return form;
}

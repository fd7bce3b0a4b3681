#pragma once
// The look of the intro cards (ui/IntroCards): one card, a picture per idea.
namespace engine {
class Transform;
}
class IntroCards;

/// Under `canvas`, inactive: PlayScreen/IntroCard, its button card/closeButton.
IntroCards* BuildIntroCards(engine::Transform* canvas);

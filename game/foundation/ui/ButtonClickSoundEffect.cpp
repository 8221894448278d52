#include "game/foundation/ui/ButtonClickSoundEffect.hpp"

#include "game/foundation/audio/OneShotUIAudioHandler.hpp"

void ButtonClickSoundEffect::OnPointerClick(eng::PointerEventData&) {
    // No handler in the scene: the click stays silent.
    if (auto* handler = OneShotUIAudioHandler::current.Get()) handler->PlayButtonClick();
}

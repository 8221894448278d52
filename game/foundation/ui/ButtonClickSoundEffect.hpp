#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/ui/EventData.hpp"

// Plays the UI click sound whenever its object is clicked.
class ButtonClickSoundEffect : public eng::Behaviour, public eng::IPointerClickHandler {
public:
    void OnPointerClick(eng::PointerEventData& eventData) override;
};

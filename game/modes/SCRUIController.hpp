#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The character carousel: previous and next step through the characters still available, choose
// takes the one shown. It only reports; the track manager moves the camera and builds the character.
class SCRUIController : public BaseUIController {
public:
    eng::Ref<eng::Image> buttonPrev, buttonNext;
    eng::Callback<int> OnSelectChange;
    eng::Callback<int> OnChoose;
    eng::Callback<> OnBackHome;
    int currentIndex = 0;
    int totalCount = 0;

    void SetIndex(int current, int total);
    // A dimmed button (alpha 0.2) has nowhere to go; animated over 0.25 s or set at once.
    void UpdateNextPrevButtonState(bool animate);
    void Next();
    void Prev();
    void Choose();
    void BackHome();

private:
    eng::Tween prevTween_, nextTween_;
};

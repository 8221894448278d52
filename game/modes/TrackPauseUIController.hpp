#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

class SimpleSlider;
class SimpleSwitch;

// The pause screen: the game stands still while it is up; music and sound volume, the haptics
// switch, continue (behind the "continue" interstitial) or home.
class TrackPauseUIController : public BaseUIController {
public:
    eng::Callback<> OnContinue;
    eng::Callback<> OnBackHome;
    eng::Ref<SimpleSlider> musicSlider, soundSlider;
    eng::Ref<SimpleSwitch> vibrateSwitch;
    eng::Ref<eng::Text> textMusicVolume, textSoundVolume;
    eng::Ref<eng::Image> filledImageMusicVolume, filledImageSoundVolume;

    void OnEnable() override;
    void OnDisable() override;
    // Binds the sliders and shows the stored volumes and haptics status.
    void Start() override;
    void OnMusicSliderUpdate(float v);
    void OnSoundSliderUpdate(float v);
    void Continue();
    void BackHome();
};

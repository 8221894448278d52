/*
 * Runs the pause screen: enabling it sets the time scale to 0 and disabling it sets it back to 1.
 * Start connects each slider to its handler and then positions it from the volume AudioMaster
 * holds. Both handlers pass through ShowVolume, which keeps label, fill and audio group in step.
 */
#include "game/modes/TrackPauseUIController.hpp"

#include <string>

#include "engine/core/Time.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/HapticData.hpp"
#include "game/foundation/ui/SimpleSlider.hpp"
#include "game/foundation/ui/SimpleSwitch.hpp"
#include "game/services/ads/AdsUtility.hpp"

namespace {
// v is a fraction from 0 to 1, and the percentage is cut, not rounded: 0.756 shows "75%". A
// missing label or image is skipped and the volume is still set.
void ShowVolume(float v, eng::Text* text, eng::Image* fill, AudioGroup group) {
    if (text) text->text = std::to_string(static_cast<int>(v * 100)) + "%";
    if (fill) fill->fillAmount = v;
    AudioMaster::GetInstance().SetVolume(group, v);
}
}  // namespace

void TrackPauseUIController::OnEnable() { eng::Time::SetTimeScale(0); }

void TrackPauseUIController::OnDisable() { eng::Time::SetTimeScale(1); }

void TrackPauseUIController::Start() {
    // The callbacks hold a Ref and test it on each call, so a late call finds no controller and
    // does nothing.
    eng::Ref<TrackPauseUIController> self(this);
    if (auto* s = musicSlider.Get()) {
        s->OnValueChanged = [self](float v) {
            if (auto* ui = self.Get()) ui->OnMusicSliderUpdate(v);
        };
        s->SetNormalizedValue(AudioMaster::GetInstance().GetVolume(AudioGroup::Music));
    }
    if (auto* s = soundSlider.Get()) {
        s->OnValueChanged = [self](float v) {
            if (auto* ui = self.Get()) ui->OnSoundSliderUpdate(v);
        };
        s->SetNormalizedValue(AudioMaster::GetInstance().GetVolume(AudioGroup::Effect));
    }
    if (auto* s = vibrateSwitch.Get()) s->SetStatus(HapticData::GetStatus());
}

void TrackPauseUIController::OnMusicSliderUpdate(float v) {
    ShowVolume(v, textMusicVolume.Get(), filledImageMusicVolume.Get(), AudioGroup::Music);
}

void TrackPauseUIController::OnSoundSliderUpdate(float v) {
    ShowVolume(v, textSoundVolume.Get(), filledImageSoundVolume.Get(), AudioGroup::Effect);
}

void TrackPauseUIController::Continue() {
    eng::Ref<TrackPauseUIController> self(this);
    // OnContinue is raised only from the callback handed to the interstitial, never directly.
    AdsUtility::ShowInterstitial("continue", [self] {
        if (auto* ui = self.Get()) ui->OnContinue.Invoke();
    });
}

void TrackPauseUIController::BackHome() { OnBackHome.Invoke(); }

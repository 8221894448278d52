#pragma once
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

// Plays the UI's click and popup sounds as one-shots; the most recently created one is `current`.
class OneShotUIAudioHandler : public eng::Behaviour {
public:
    static inline eng::Ref<OneShotUIAudioHandler> current;

    eng::Ref<eng::AudioSource> audioSource;
    eng::AudioClip* audioClipButtonClick = nullptr;
    eng::AudioClip* audioClipPopupShop = nullptr;

    void Awake() override;
    void PlayButtonClick();
    void PlayPopupShow();

private:
    void PlayOneShot(eng::AudioClip* clip);
};

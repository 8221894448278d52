/*
 * Sends both UI sounds through PlayOneShot, which warns and stops when there is no source. Awake
 * overwrites `current`, so the last handler to wake is the one found there.
 */
#include "game/foundation/audio/OneShotUIAudioHandler.hpp"

#include "engine/core/Log.hpp"

void OneShotUIAudioHandler::Awake() { current = this; }

void OneShotUIAudioHandler::PlayButtonClick() { PlayOneShot(audioClipButtonClick); }

void OneShotUIAudioHandler::PlayPopupShow() { PlayOneShot(audioClipPopupShop); }

void OneShotUIAudioHandler::PlayOneShot(eng::AudioClip* clip) {
    if (!audioSource) {
        eng::LogWarning(name() + " has no audio source to play on");
        return;
    }
    audioSource->PlayOneShot(clip);
}

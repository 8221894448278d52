/*
 * Starts a random clip and records it in currentClip if playback was requested.
 */
#include "game/foundation/audio/MusicMenu.hpp"

#include "game/foundation/audio/AudioUtility.hpp"

void MusicMenu::Start() {
    if (auto* clip = AudioUtility::PlayRandomClipOf(audioSource.Get(), audioClips, 0, name())) currentClip = clip;
}

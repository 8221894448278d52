/*
 * Plays a random clip at start and records it only if one came back.
 */
#include "game/foundation/MusicMenu.hpp"

#include "game/foundation/AudioUtility.hpp"

void MusicMenu::Start() {
    if (auto* clip = AudioUtility::PlayRandomClipOf(audioSource.Get(), audioClips, 0, name())) currentClip = clip;
}

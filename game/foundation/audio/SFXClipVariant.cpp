/*
 * Passes the three ways of playing to AudioUtility, with a random or given index and an optional
 * delay.
 */
#include "game/foundation/audio/SFXClipVariant.hpp"

#include "game/foundation/audio/AudioUtility.hpp"

namespace {
// A failed attempt returns null and leaves the last played clip in place.
void Keep(eng::AudioClip*& current, eng::AudioClip* played) {
    if (played) current = played;
}
}  // namespace

void SFXClipVariant::Play() {
    Keep(currentClip, AudioUtility::PlayRandomClipOf(audioSource.Get(), audioClips, 0, name()));
}

void SFXClipVariant::Play(int index) {
    Keep(currentClip, AudioUtility::PlayClipOf(audioSource.Get(), audioClips, index, 0, name()));
}

void SFXClipVariant::PlayDelayed(float seconds) {
    Keep(currentClip, AudioUtility::PlayRandomClipOf(audioSource.Get(), audioClips, seconds, name()));
}

/*
 * Routes audio sources to mixer groups and plays clips from a list. PlayRandomClipOf draws an
 * index and leaves the checks and playback to PlayClipOf.
 */
#include "game/foundation/audio/AudioUtility.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Random.hpp"

void AudioUtility::SetAudioGroup(eng::AudioSource& source, AudioGroup group) {
    // The first use may load and build the AudioMaster. A group that the mixer lacks sets the
    // output to null.
    source.outputAudioMixerGroup = AudioMaster::GetInstance().GetAudioMixerGroup(group);
}

eng::AudioClip* AudioUtility::PlayClipOf(eng::AudioSource* source, const std::vector<eng::AudioClip*>& clips,
                                         int index, float delay, std::string_view owner) {
    if (!source) {
        eng::LogWarning(std::string(owner) + " has no audio source to play on");
        return nullptr;
    }
    if (clips.empty()) {
        eng::LogWarning(std::string(owner) + " has no clips to play");
        return nullptr;
    }
    int count = static_cast<int>(clips.size());
    // The added count makes negative indexes wrap too: with 3 clips, 4 gives 1 and -1 gives (-1 +
    // 3) % 3 = 2.
    eng::AudioClip* clip = clips[static_cast<size_t>((index % count + count) % count)];
    source->clip = clip;
    if (delay > 0) source->PlayDelayed(delay);
    else source->Play();
    return clip;
}

eng::AudioClip* AudioUtility::PlayRandomClipOf(eng::AudioSource* source, const std::vector<eng::AudioClip*>& clips,
                                               float delay, std::string_view owner) {
    // An empty list skips the draw and passes 0, so that PlayClipOf gives the warning.
    int index = clips.empty() ? 0 : eng::Random::Range(0, static_cast<int>(clips.size()));
    return PlayClipOf(source, clips, index, delay, owner);
}

#pragma once
#include <string_view>
#include <vector>

#include "game/foundation/audio/AudioMaster.hpp"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

class AudioUtility {
public:
    // Routes the source's output to the mixer group of `group`.
    static void SetAudioGroup(eng::AudioSource& source, AudioGroup group);

    // Puts clips[index mod count] on the source and plays it, after `delay` seconds when positive.
    // Returns the clip; null (with a warning naming `owner`) when there is no source or no clip.
    static eng::AudioClip* PlayClipOf(eng::AudioSource* source, const std::vector<eng::AudioClip*>& clips, int index,
                                      float delay, std::string_view owner);
    // The same with a uniformly random clip.
    static eng::AudioClip* PlayRandomClipOf(eng::AudioSource* source, const std::vector<eng::AudioClip*>& clips,
                                            float delay, std::string_view owner);
};

#pragma once
#include <string>

namespace eng {
class AudioClip;
class AudioSource;
class SceneObject;
}  // namespace eng

// Makes the car's audio sources, each on its own object under the owner's "All Audio Sources".
class KVD_CreateAudioSource {
public:
    static eng::AudioSource* NewAudioSource(eng::SceneObject& owner, const std::string& name, float minDistance,
                                            float maxDistance, float volume, eng::AudioClip* clip, bool loop,
                                            bool playNow, bool destroyAfterFinished);
};

#pragma once
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

// Plays one clip of its set on its source: a random one, or one by rotation index.
class SFXClipVariant : public eng::Behaviour {
public:
    std::vector<eng::AudioClip*> audioClips;
    eng::Ref<eng::AudioSource> audioSource;
    eng::AudioClip* currentClip = nullptr;

    void Play();
    void Play(int index);
    void PlayDelayed(float seconds);
};

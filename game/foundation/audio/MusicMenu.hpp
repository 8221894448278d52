#pragma once
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

// Starts a random clip of its list when the scene starts.
class MusicMenu : public eng::Behaviour {
public:
    std::vector<eng::AudioClip*> audioClips;
    eng::Ref<eng::AudioSource> audioSource;
    eng::AudioClip* currentClip = nullptr;

    void Start() override;
};

#pragma once
#include <array>
#include <string>

#include "engine/core/Resources.hpp"

namespace eng {
class AudioMixer;
class AudioMixerGroup;
}  // namespace eng

enum class AudioGroup { Master = 0, Music = 1, Effect = 2, Car = 3, Environment = 4, UI = 5 };

// The facade over the game's mixer: a volume (0 to 1) and an on/off state per group, pushed to
// the mixer's exposed decibel parameters. Loaded from "AudioMasterInstance".
class AudioMaster : public eng::ConfigAsset {
public:
    class AudioVolume {
    public:
        std::string name;  // the mixer's exposed parameter
        float volume = 1;
        bool enabled = true;
        eng::AudioMixerGroup* audioMixerGroup = nullptr;
        eng::AudioMixer* audioMixer = nullptr;

        float Volume() const { return volume; }
        void SetVolume(float value);
        bool Enabled() const { return enabled; }
        void SetEnabled(bool value);
        // Linear in decibels: 1 is 0 dB, 0.5 is -40 dB, 0 or off is -80 dB.
        void UpdateEffect();
    };

    eng::AudioMixer* audioMixer = nullptr;

    static inline AudioMaster* instance = nullptr;
    static inline bool isInstanceReady = false;

    static AudioMaster& GetInstance();

    void SetVolume(AudioGroup group, float value);
    float GetVolume(AudioGroup group) const;
    void SetEnabled(AudioGroup group, bool value);
    bool IsEnabled(AudioGroup group) const;
    eng::AudioMixerGroup* GetAudioMixerGroup(AudioGroup group) const;

    void FromJson(const nlohmann::json& json) override;

private:
    void Build();
    AudioVolume* Entry(AudioGroup group);
    const AudioVolume* Entry(AudioGroup group) const;

    bool built = false;
    std::array<AudioVolume, 6> audioGroupVolumes;
};

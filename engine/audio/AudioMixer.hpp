#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.hpp"

namespace eng {

class AudioMixer;

// A group of the mixer, named by its path from the root ("Master/Effect/Car").
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer& audioMixer() const { return *mixer_; }

private:
    friend class AudioMixer;
    std::string name_;
    std::string path_;
    AudioMixerGroup* parent_ = nullptr;
    AudioMixer* mixer_ = nullptr;
    float assetVolumeDb_ = 0;  // the asset's own attenuation
    float volumeDb_ = 0;       // current attenuation, guarded by the mixer's lock
};

// A mixer asset: a tree of groups, each with an attenuation in decibels, some of them exposed
// as named parameters. Any thread may read it; outputs read gains from their audio callback.
//
// JSON: {"groups": [{"path": "Master", "volume": 0}, {"path": "Master/Music"}],
//        "exposedParameters": [{"name": "MusicVolume", "group": "Master/Music"}]}
// Parents come before their children.
class AudioMixer : public ConfigAsset {
public:
    // At or below this attenuation a group is silent.
    static constexpr float kSilentDb = -80.f;

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    void FromJson(const nlohmann::json& json) override;

    // Adds a group under the group named by the path's parent; null when that parent is missing.
    AudioMixerGroup* AddGroup(const std::string& path, float volumeDb = 0);
    // Exposes the attenuation of the group at `groupPath` as the parameter `name`.
    bool ExposeVolume(const std::string& name, const std::string& groupPath);

    AudioMixerGroup* FindGroup(std::string_view path) const;
    // The group at `path` and the groups below it, in the order they were added.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view path) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Exposed parameters, in decibels. False for a name the mixer does not expose.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Puts the parameter back to the asset's value.
    bool ClearFloat(const std::string& name);

    float GroupVolumeDb(const AudioMixerGroup& group) const;
    // Linear gain of a group and every group above it; 1 for no group (straight to the output).
    float EffectiveGain(const AudioMixerGroup* group) const;

    static float DecibelsToLinear(float db);

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, AudioMixerGroup*, std::less<>> exposed_;
    mutable std::mutex mutex_;
};

}  // namespace eng

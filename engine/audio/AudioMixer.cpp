/*
 * Builds a tree of mixer groups and turns their decibel attenuations into linear gain. Loading
 * adds the groups and then binds parameter names to them; afterwards SetFloat and ClearFloat
 * change a group's current attenuation, which EffectiveGain reads along the parent chain. The
 * methods share one non-recursive mutex, so code that holds it must not call another method that
 * locks.
 */
#include "engine/audio/AudioMixer.hpp"

#include <cmath>

#include "engine/core/Log.hpp"

namespace eng {

void AudioMixer::FromJson(const nlohmann::json& json) {
    if (auto it = json.find("groups"); it != json.end() && it->is_array()) {
        for (const auto& g : *it) {
            if (!g.is_object() || !g.contains("path") || !g["path"].is_string()) {
                LogError("AudioMixer " + name + ": a group needs a path");
                continue;
            }
            // A missing or non-numeric volume becomes 0 dB, which is a gain of 1.
            float volume = g.contains("volume") && g["volume"].is_number() ? g["volume"].get<float>() : 0.f;
            AddGroup(g["path"].get<std::string>(), volume);
        }
    }
    // Parameters come after the groups because ExposeVolume looks its group up at once and refuses
    // an unknown path.
    if (auto it = json.find("exposedParameters"); it != json.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("group") ||
                !p["group"].is_string()) {
                LogError("AudioMixer " + name + ": an exposed parameter needs a name and a group");
                continue;
            }
            ExposeVolume(p["name"].get<std::string>(), p["group"].get<std::string>());
        }
    }
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& path, float volumeDb) {
    std::lock_guard lock(mutex_);
    if (path.empty()) return nullptr;
    for (auto& g : groups_)
        if (g->path_ == path) {
            LogError("AudioMixer " + name + ": group " + path + " exists already");
            return nullptr;
        }
    AudioMixerGroup* parent = nullptr;
    // Splits at the last slash: "Master/Effect/Car" gets the name "Car" and the parent
    // "Master/Effect". A path without a slash becomes a root with no parent.
    auto slash = path.rfind('/');
    if (slash != std::string::npos) {
        std::string parentPath = path.substr(0, slash);
        for (auto& g : groups_)
            if (g->path_ == parentPath) parent = g.get();
        if (!parent) {
            LogError("AudioMixer " + name + ": group " + path + " has no parent group " + parentPath);
            return nullptr;
        }
    }
    auto group = std::make_unique<AudioMixerGroup>();
    group->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    group->path_ = path;
    group->parent_ = parent;
    group->mixer_ = this;
    group->assetVolumeDb_ = group->volumeDb_ = volumeDb;
    // The list holds pointers, so growing it does not move the groups; parent links and exposed_
    // entries stay valid.
    groups_.push_back(std::move(group));
    return groups_.back().get();
}

bool AudioMixer::ExposeVolume(const std::string& parameter, const std::string& groupPath) {
    // FindGroup takes the mutex itself, so it has to finish before the lock below; locking first
    // would deadlock.
    AudioMixerGroup* group = FindGroup(groupPath);
    if (!group) {
        LogError("AudioMixer " + name + ": parameter " + parameter + " names no group " + groupPath);
        return false;
    }
    std::lock_guard lock(mutex_);
    exposed_[parameter] = group;
    return true;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view path) const {
    std::lock_guard lock(mutex_);
    for (auto& g : groups_)
        if (g->path_ == path) return g.get();
    return nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<AudioMixerGroup*> out;
    for (auto& g : groups_) {
        std::string_view p = g->path_;
        // Requiring a slash after the prefix keeps siblings apart: "Master/Music" matches
        // "Master/Music/Intro" but not "Master/Music2".
        if (p == path || (p.size() > path.size() && p.substr(0, path.size()) == path && p[path.size()] == '/'))
            out.push_back(g.get());
    }
    return out;
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    std::lock_guard lock(mutex_);
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second->volumeDb_ = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    std::lock_guard lock(mutex_);
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    value = it->second->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    std::lock_guard lock(mutex_);
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // The loaded attenuation is kept apart from the current one, so SetFloat calls can be undone.
    it->second->volumeDb_ = it->second->assetVolumeDb_;
    return true;
}

float AudioMixer::GroupVolumeDb(const AudioMixerGroup& group) const {
    std::lock_guard lock(mutex_);
    return group.volumeDb_;
}

float AudioMixer::EffectiveGain(const AudioMixerGroup* group) const {
    std::lock_guard lock(mutex_);
    float gain = 1.f;
    // Gains multiply where decibels would add: two nested groups at -20 dB give 0.1 * 0.1 = 0.01.
    // One silent group anywhere up the chain makes the result 0.
    for (const AudioMixerGroup* g = group; g; g = g->parent_) gain *= DecibelsToLinear(g->volumeDb_);
    return gain;
}

float AudioMixer::DecibelsToLinear(float db) {
    // The cutoff gives exact silence; the formula alone would still return 0.0001 at -80 dB.
    if (db <= kSilentDb) return 0.f;
    return std::pow(10.f, db / 20.f);
}

}  // namespace eng

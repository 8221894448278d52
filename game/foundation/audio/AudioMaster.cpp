/*
 * Keeps a volume and an on/off state per audio group and pushes them to the mixer as decibels.
 * FromJson picks the mixer, and the first GetInstance call then runs Build, which copies that
 * mixer into the entries. The public setters and getters go through Entry, which turns a group
 * into its slot or null.
 */
#include "game/foundation/audio/AudioMaster.hpp"

#include <algorithm>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Log.hpp"
#include "game/foundation/config/ResourceFallback.hpp"

void AudioMaster::AudioVolume::SetVolume(float value) {
    volume = value;
    UpdateEffect();
}

void AudioMaster::AudioVolume::SetEnabled(bool value) {
    // The stored volume is left alone, so enabling the group again restores it.
    enabled = value;
    UpdateEffect();
}

void AudioMaster::AudioVolume::UpdateEffect() {
    float v = enabled ? volume : 0.f;
    // Maps 0 to 1 onto -80 to 0 dB: 0.25 gives 20 - 80 = -60. Values above 1 count as 1 and
    // negative ones as 0.
    float db = v < 0 ? -80.f : std::min(v, 1.f) * 80.f - 80.f;
    // Without a mixer the values are still stored, and nothing is sent.
    if (audioMixer && !audioMixer->SetFloat(name, db))
        eng::LogWarning("The mixer exposes no parameter " + name);
}

AudioMaster& AudioMaster::GetInstance() {
    AudioMaster& master = LoadOrEmpty<AudioMaster>("AudioMasterInstance");
    // Built once, because Build sets the volumes back to 1 and would discard later settings.
    if (!master.built) master.Build();
    instance = &master;
    isInstanceReady = true;
    return master;
}

void AudioMaster::FromJson(const nlohmann::json& json) {
    if (auto it = json.find("audioMixer"); it != json.end() && it->is_string()) {
        audioMixer = eng::Resources::Load<eng::AudioMixer>(it->get<std::string>());
        if (!audioMixer) eng::LogError("AudioMaster: no mixer named " + it->get<std::string>());
    }
}

void AudioMaster::Build() {
    struct Layout {
        AudioGroup group;
        const char* path;
        const char* parameter;
    };
    // Rows may stand in any order, since the enum value picks the slot. That value must stay below
    // the array's size of 6, as Build does not check it.
    static constexpr Layout layout[] = {
        {AudioGroup::Master, "Master", "MasterVolume"},
        {AudioGroup::Effect, "Master/Effect", "EffectVolume"},
        {AudioGroup::Car, "Master/Effect/Car", "CarVolume"},
        {AudioGroup::Environment, "Master/Effect/Environment", "EnvironmentVolume"},
        {AudioGroup::UI, "Master/UI", "UIVolume"},
        {AudioGroup::Music, "Master/Music", "MusicVolume"},
    };
    // The mixer keeps its own values until a volume or state is set.
    for (const auto& l : layout) {
        AudioVolume& entry = audioGroupVolumes[static_cast<size_t>(l.group)];
        entry.name = l.parameter;
        entry.volume = 1;
        entry.enabled = true;
        entry.audioMixer = audioMixer;
        entry.audioMixerGroup = nullptr;
        if (audioMixer) {
            auto groups = audioMixer->FindMatchingGroups(l.path);
            // A path may match several groups; the first one is used.
            if (!groups.empty()) entry.audioMixerGroup = groups.front();
            else eng::LogWarning(std::string("The mixer has no group ") + l.path);
        }
    }
    built = true;
}

AudioMaster::AudioVolume* AudioMaster::Entry(AudioGroup group) {
    // A negative value becomes huge as size_t, so one comparison covers both ends of the range.
    auto i = static_cast<size_t>(group);
    return i < audioGroupVolumes.size() ? &audioGroupVolumes[i] : nullptr;
}

const AudioMaster::AudioVolume* AudioMaster::Entry(AudioGroup group) const {
    return const_cast<AudioMaster*>(this)->Entry(group);
}

void AudioMaster::SetVolume(AudioGroup group, float value) {
    if (auto* e = Entry(group)) e->SetVolume(value);
}

float AudioMaster::GetVolume(AudioGroup group) const {
    auto* e = Entry(group);
    // Returns the stored volume even when the group is off; an unknown group gives 0.
    return e ? e->Volume() : 0.f;
}

void AudioMaster::SetEnabled(AudioGroup group, bool value) {
    if (auto* e = Entry(group)) e->SetEnabled(value);
}

bool AudioMaster::IsEnabled(AudioGroup group) const {
    auto* e = Entry(group);
    return e && e->Enabled();
}

eng::AudioMixerGroup* AudioMaster::GetAudioMixerGroup(AudioGroup group) const {
    auto* e = Entry(group);
    return e ? e->audioMixerGroup : nullptr;
}

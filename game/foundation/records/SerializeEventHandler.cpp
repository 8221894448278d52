/*
 * Ties the player record and the two volumes to the life of the application: Awake loads them, and
 * a pause or quit writes them back. The volumes are separate preference entries, not part of the
 * record.
 */
#include "game/foundation/records/SerializeEventHandler.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/records/UserData.hpp"

void SerializeEventHandler::Awake() {
    if (eng::FindFirstObjectOfType<SerializeEventHandler>() != this) {
        eng::Log("Duplicate Singleton: Destroy " + sceneObject().name);
        eng::DestroyImmediate(&sceneObject());
        // This object has just been destroyed, so nothing below may run on it.
        return;
    }
    UserData::Load(false);
    // Borrowed: UserData::current owns the record, and this pointer is good only until that is
    // replaced or reset.
    userData = UserData::current.get();
    float music = eng::Prefs::GetFloat("music", 1);
    float effect = eng::Prefs::GetFloat("effect", 1);
    AudioMaster& audio = AudioMaster::GetInstance();
    audio.SetVolume(AudioGroup::Music, music);
    audio.SetVolume(AudioGroup::Effect, effect);
    if (dontDestroyOnLoad) eng::DontDestroyOnLoad(&sceneObject());
}

void SerializeEventHandler::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void SerializeEventHandler::OnApplicationQuit() { SaveData(); }

void SerializeEventHandler::SaveData() {
    saveData = true;
    AudioMaster& audio = AudioMaster::GetInstance();
    float music = audio.GetVolume(AudioGroup::Music);
    float effect = audio.GetVolume(AudioGroup::Effect);
    eng::Prefs::SetFloat("music", music);
    eng::Prefs::SetFloat("effect", effect);
    UserData::Save();
    // UserData::Save returns before its own flush when no record is loaded; this one stores the
    // volumes either way.
    eng::Prefs::Save();
}

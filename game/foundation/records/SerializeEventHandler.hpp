#pragma once
#include "engine/core/Behaviour.hpp"

class UserData;

// Loads the player record and the two volumes when created and writes them back whenever the
// application is paused or quits. One per run: a later copy removes itself.
class SerializeEventHandler : public eng::Behaviour {
public:
    bool saveData = true;
    bool dontDestroyOnLoad = false;
    UserData* userData = nullptr;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SaveData();
};

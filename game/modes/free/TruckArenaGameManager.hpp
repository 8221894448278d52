#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace eng {
class SceneObject;
}

// The steps the truck arena modes (Free, Race) share: the win and loss with their flags and routines,
// pause and continue, and the scene changes of the result screens.
class TruckArenaGameManager : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> controllerUI;  // the truck's driving controls
    eng::Ref<eng::SceneObject> completeScreen, failScreen, pauseScreen, playScreen;
    float timeFromStart = 0;

    // The mode decided: flag, log, analytics and the screens' routine.
    void OnWin();
    void OnLose();
    void PauseGame();
    void Continue();
    void Replay();
    void LoadNextLevel();
    void BackToHome();

    // Scene changes go through here, so the loading screen can take them over: build index and placement.
    eng::Callback<int, const char*> OnLoadScene;

protected:
    virtual const char* ModeName() const = 0;
    virtual int SceneBuildIndex() const = 0;
    // What the win pays and records; returns the cash paid.
    virtual int RecordWin() = 0;
    virtual void RecordLose() {}
    virtual void AdvanceLevel() {}
    virtual void ShowResult(int /*reward*/) {}
    virtual const char* ReplayPlacement() const = 0;
    virtual const char* NextLevelPlacement() const = 0;
    void HideHuds();
    void LoadScene(int buildIndex, const char* placement);

private:
    eng::Routine WinRoutine(int reward);
    eng::Routine LoseRoutine();
};

#include "content/Boot.hpp"

#include "content/FoundationContent.hpp"
#include "content/ServicesContent.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "game/foundation/records/SerializeEventHandler.hpp"
#include "game/services/GameStartup.hpp"
#include "game/services/analytics/TrackerController.hpp"

namespace content {
namespace {

// Holds the scene back until Firebase has answered, as the boot splash does, so the scene's first
// events are sent; a check that never answers holds it for a few seconds only.
class BootSceneLoader : public eng::Behaviour {
public:
    std::string scene;
    static constexpr double kLongestHold = 5.0;

    void Start() override { startedAt_ = eng::Time::realtimeSinceStartupAsDouble(); }
    void Update() override {
        auto* tracker = Analytics::TrackerController::Instance();
        bool answered = !tracker || tracker->dependenciesAnswered;
        if (!answered && eng::Time::realtimeSinceStartupAsDouble() - startedAt_ < kLongestHold) return;
        if (!answered) eng::LogWarning("Firebase has not answered; loading " + scene + " without it");
        eng::SceneManager::LoadScene(scene);
        eng::Destroy(&sceneObject());
    }

private:
    double startedAt_ = 0;
};

}  // namespace

void BuildBootServices() {
    eng::Scene& scene = eng::SceneManager::GetActiveScene();
    if (!eng::FindFirstObjectOfType<SerializeEventHandler>()) BuildFoundationGarage(scene);
    if (!Analytics::TrackerController::Instance()) BuildServices(scene);
}

void Boot() {
    BuildBootServices();
    GameStartup::Run();
}

void StartScene(eng::Runtime& runtime, const std::string& name) {
    // The start scene sets itself up; the view and test scenes bring what they show.
    if (eng::SceneManager::BuildIndexOf(name) <= 0) {
        runtime.LoadScene(name);
        return;
    }
    Boot();
    auto* holder = eng::SceneObject::Create("BootSceneLoader");
    eng::DontDestroyOnLoad(holder);
    holder->AddComponent<BootSceneLoader>()->scene = name;
}

}  // namespace content

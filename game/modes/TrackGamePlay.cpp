#include "game/modes/TrackGamePlay.hpp"

#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Application.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/character/TPSConfig.hpp"
#include "engine/anim/Animator.hpp"
#include "game/vehicle/KVD_CarController.hpp"

using eng::Log;
using eng::LogError;
using eng::LogWarning;

namespace {
const char* ModeName(BrontixMode mode) { return mode == BrontixMode::Ramp ? "Ramp" : "Track"; }
}  // namespace

void TrackGamePlay::Start() { LoadLevel(); }

void TrackGamePlay::OnDestroy() {
    // The hub outlives the level: no handler may point at a destroyed manager.
    if (!subscribed_) return;
    TrackLevelGlobalEvent::OnWin.Remove(winToken_);
    TrackLevelGlobalEvent::OnLose.Remove(loseToken_);
    subscribed_ = false;
}

void TrackGamePlay::OnApplicationQuit() {
    auto* car = playerCar.Get();
    if (finished || !car) return;
    eng::Vector3 p = car->transform().position();
    Log("Player car at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
        "), path point " + std::to_string(car->pointIndex) + " of " + std::to_string(car->points.size()) + ", " +
        std::to_string(static_cast<int>(car->speed)) + " km/h, following " + std::to_string(car->isFollowingPath));
}

void TrackGamePlay::LoadLevel() {
    if (!content) {
        LogError("TrackGamePlay: no track content registered, nothing to load");
        phase = Phase::Done;
        return;
    }
    const int count = content->LevelCount(gameMode);
    if (count <= 0) {
        LogError(std::string("TrackGamePlay: no ") + ModeName(gameMode) + " levels");
        phase = Phase::Done;
        return;
    }
    trackLevelIndex = WrapIndex(trackLevelIndex, count);
    TrackLevelGlobalEvent::win = TrackLevelGlobalEvent::fail = false;
    TrackLevelGlobalEvent::isReplayPressed = false;
    finished = false;
    levelTime = 0;

    TrackLevel* built = content->BuildLevel(gameMode, trackLevelIndex);
    if (!built) {
        LogError("TrackGamePlay: level " + std::to_string(LevelNumber()) + " could not be built");
        phase = Phase::Done;
        return;
    }
    level = built;

    cars.assign(built->carSlots.size(), {});
    lateralOffsets.assign(built->carSlots.size(), 0.f);
    for (size_t slot = 0; slot < built->carSlots.size() && slot < selectedCarIds.size(); ++slot) {
        KVD_CarController* car = content->SpawnCar(selectedCarIds[slot], built->carSlots[slot]);
        if (!car) {
            LogWarning("TrackGamePlay: no car \"" + selectedCarIds[slot] + "\", slot " + std::to_string(slot) +
                       " stays empty");
            continue;
        }
        car->index = static_cast<int>(slot);
        car->trackGameplay = this;
        car->points = built->followPoints;
        car->canControl = false;
        cars[slot] = car;
        // The lane the car starts in, across the path at its start.
        if (!built->followPoints.empty()) {
            const FollowPoint& p = built->followPoints.front();
            eng::Vector3 local = eng::Quat::Inverse(p.rotation) * (built->carSlots[slot].position - p.position);
            lateralOffsets[slot] = local.x;
        }
    }
    characters.clear();
    for (size_t i = 0; i < built->characterSpots.size() && i < 4; ++i)
        if (auto* c = content->SpawnCharacter(static_cast<int>(i), built->characterSpots[i])) characters.push_back(c);

    if (!subscribed_) {
        winToken_ = TrackLevelGlobalEvent::OnWin.Add([this] { OnWin(); });
        loseToken_ = TrackLevelGlobalEvent::OnLose.Add([this] { OnLose(); });
        subscribed_ = true;
    }
    phase = Phase::Choosing;
    Log(std::string(ModeName(gameMode)) + " level " + std::to_string(LevelNumber()) + " loaded: " +
        std::to_string(built->followPoints.size()) + " follow points, " + std::to_string(characters.size()) +
        " characters");
}

void TrackGamePlay::Update() {
    const float dt = static_cast<float>(eng::Time::deltaTime());
    levelTime += dt;
    switch (phase) {
    case Phase::Choosing: UpdateChoosing(); break;
    case Phase::Walking: UpdateWalking(); break;
    case Phase::Driving: UpdateDriving(); break;
    case Phase::Done: break;
    }
}

void TrackGamePlay::OnWin() {
    if (phase == Phase::Done) return;
    phase = Phase::Done;
    TrackLevelGlobalEvent::win = true;  // decided: the hub drops a later loss
    finished = true;
    if (auto* car = playerCar.Get()) car->permanentGas = false;
    Log(std::string(ModeName(gameMode)) + " level " + std::to_string(LevelNumber()) + " finished in " +
        std::to_string(levelTime) + " s");
    if (autoplay) eng::Application::Quit();
}

void TrackGamePlay::OnLose() {
    if (phase == Phase::Done) return;
    phase = Phase::Done;
    TrackLevelGlobalEvent::fail = true;  // decided: the hub drops a later finish
    Log(std::string(ModeName(gameMode)) + " level " + std::to_string(LevelNumber()) + " lost");
    if (autoplay) eng::Application::Quit();
}

eng::Vector3 TrackGamePlay::GetCarPosition(int slot) const {
    auto* l = level.Get();
    if (!l || slot < 0 || slot >= static_cast<int>(l->carSlots.size())) return eng::Vector3(0.f);
    return l->carSlots[size_t(slot)].position;
}

eng::Quaternion TrackGamePlay::GetCarRotation(int slot) const {
    auto* l = level.Get();
    if (!l || slot < 0 || slot >= static_cast<int>(l->carSlots.size())) return eng::Quaternion(1.f, 0.f, 0.f, 0.f);
    return l->carSlots[size_t(slot)].rotation;
}

// Character choice, taking a car and driving.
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

void TrackGamePlay::ChooseCharacter(int i) {
    if (phase != Phase::Choosing || i < 0 || i >= static_cast<int>(characters.size())) return;
    character = characters[size_t(i)];
    // The nearest car is the one the character walks to.
    float best = std::numeric_limits<float>::infinity();
    for (auto& ref : carControllers)
        if (auto* car = ref.Get()) {
            float d = eng::Vec3::Distance(car->transform().position(), character->transform().position());
            if (d < best) best = d, currentCarController = car;
        }
    if (!currentCarController.Get()) {
        LogError("TrackGamePlay: no car to walk to");
        return;
    }
    if (auto* config = character->GetComponent<TPSConfig>())
        if (auto* animator = config->animator.Get()) animator->Play("Move");
    Log("Character " + character->name + " chosen");
    phase = Phase::Walking;
}

eng::Vector3 TrackGamePlay::DoorPoint() const {
    auto* car = currentCarController.Get();
    if (!car) return eng::Vector3(0.f);
    const auto& t = car->transform();
    eng::Vector3 p = t.position() - t.right() * 1.6f;
    p.y = character.Get() ? character->transform().position().y : p.y;
    return p;
}

void TrackGamePlay::OnInteractorEnterCar() {
    auto* car = currentCarController.Get();
    if (!car) return;
    if (auto* c = character.Get()) c->SetActive(false);
    // The player drives this one: the AI driver every Track car carries stays off.
    car->isAI = false;
    if (auto* handler = car->GetCarAIHandler()) handler->SetEnabled(false);
    car->EnableEngineControl();
    car->permanentGas = autoplay;
    phase = Phase::Driving;
    Log("Character entered " + car->sceneObject().name);
    content->StartDriving(*car);
    if (!IsTrackMode()) return;
    for (size_t slot = 0; slot < carControllers.size(); ++slot)
        if (auto* rival = carControllers[slot].Get(); rival && rival != car) {
            // Staggered within 0.5-1 s by slot: the same start every run, so a run can be replayed.
            aiStartDelay_[slot] = 0.5f + 0.1f * static_cast<float>(slot);
            rival->isAI = true;
        }
}

void TrackGamePlay::StartAICar(KVD_CarController& car) {
    car.EnableEngineControl();
    car.FindClosestPoint();
    car.isFollowingPath = true;
}

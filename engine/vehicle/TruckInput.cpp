/*
 * Turns keys and held on-screen buttons into a truck's inputs once per frame. Update gathers the
 * controls and the speed the truck last measured, and ApplyPedals chooses between driving and
 * braking. With automaticInput off, Update leaves the inputs alone, so values written by other
 * code stand.
 */
#include "engine/vehicle/TruckInput.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/PressRelay.hpp"
#include "engine/vehicle/TruckVehicle.hpp"

namespace eng {
namespace {
bool Held(const Ref<PressRelay>& button) {
    auto* b = button.Get();
    return b && b->pressed;
}
// Below this the truck counts as stopped and the pedal picks the direction.
constexpr float kStoppedKmh = 2;
}  // namespace

void TruckInput::ApplyPedals(float pedal, float steer, bool handbrakeHeld, float speedKmh) {
    steering = steer < -1 ? -1.f : (steer > 1 ? 1.f : steer);
    handbrake = handbrakeHeld ? 1.f : 0.f;
    throttle = 0;
    brakes = 0;
    if (pedal == 0) return;
    // Pedal -1 at 30 km/h brakes; at 1.5 km/h it gives throttle -1, so holding it stops the truck
    // and then reverses.
    bool against = (pedal > 0 && speedKmh < -kStoppedKmh) || (pedal < 0 && speedKmh > kStoppedKmh);
    if (against) brakes = 1;
    else throttle = pedal > 0 ? 1.f : -1.f;
}

void TruckInput::Update() {
    if (!automaticInput) return;
    bool gas = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow) || Held(gasButton);
    bool back = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow) || Held(brakeButton);
    bool left = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow) || Held(leftButton);
    bool right = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow) || Held(rightButton);
    bool hand = Input::GetKey(KeyCode::Space) || Held(handbrakeButton);
    float speed = 0;
    if (auto* truck = GetComponent<TruckVehicle>()) speed = truck->speed;
    // Opposite controls held together cancel to 0, which ApplyPedals takes as no pedal.
    ApplyPedals(float(gas) - float(back), float(right) - float(left), hand, speed);
}

}  // namespace eng

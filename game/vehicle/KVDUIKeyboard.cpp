/*
 * Polls the keys every frame but forwards only changes: a held key sends one press and later one
 * release, while nitro and jump-out fire once per key-down.
 */
#include "game/vehicle/KVDUIKeyboard.hpp"

#include "engine/input/Input.hpp"

namespace {
void Follow(eng::PressRelay* relay, bool held, bool& wasHeld) {
    // With no relay the remembered state is left alone, so a key held before the relay is set
    // still sends its press afterwards.
    if (!relay || held == wasHeld) return;
    wasHeld = held;
    relay->Set(held);
}
}  // namespace

void KVDUIKeyboard::Update() {
    using eng::Input;
    using eng::KeyCode;
    Follow(gas.Get(), Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow), held_[0]);
    Follow(brake.Get(), Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow), held_[1]);
    Follow(left.Get(), Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow), held_[2]);
    Follow(right.Get(), Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow), held_[3]);
    Follow(handbrake.Get(), Input::GetKey(KeyCode::Space), held_[4]);
    if (Input::GetKeyDown(KeyCode::N))
        if (auto* n = nitro.Get()) n->Press();
    if (Input::GetKeyDown(KeyCode::E))
        if (auto* e = exitCar.Get(); e && e->sceneObject().activeInHierarchy()) e->Press();
}

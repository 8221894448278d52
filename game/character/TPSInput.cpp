/*
 * Adds the held keys onto move and sets the flags without clearing any first, so the caller must
 * zero move before each call to keep it within -1..1.
 */
#include "game/character/TPSInput.hpp"

#include "engine/input/Input.hpp"

using eng::Input;
using eng::KeyCode;

void TPSInput::KeyboardInput() {
    if (Input::GetKey(KeyCode::W)) {
        move.y += 1;
        sprint = Input::GetKey(KeyCode::LeftShift);
    }
    if (Input::GetKey(KeyCode::S)) move.y -= 1;
    if (Input::GetKey(KeyCode::A)) move.x -= 1;
    if (Input::GetKey(KeyCode::D)) move.x += 1;
    if (Input::GetKey(KeyCode::Space)) jump = true;
    if (Input::GetKey(KeyCode::F)) parachute = true;
}

#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.hpp"

namespace content {

// The eight dance states, in the order the play modes deal them out.
inline const std::array<std::string, 8> kDanceStates = {"YmcaDance", "Victory",  "SnakeHipHopDance", "ChickenDance",
                                                        "Happy",     "Excited",  "Clapping",         "Cheering"};

// The characters' shared state machine: "Move" (idle, walk and run by "Speed"), "Fall" (by
// "FallBlend"), "T-Pose", "EnterCar", "Sit", "ExitCar" and the dances; built once.
std::shared_ptr<eng::AnimatorController> CharacterAnimatorController();

}  // namespace content

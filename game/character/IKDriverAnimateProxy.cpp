/*
 * Finds an animated weight by its field name, so that a clip can write to it.
 */
#include "game/character/IKDriverAnimateProxy.hpp"

// Names must match exactly, including case; others give null.
float* IKDriverAnimateProxy::AnimatedField(std::string_view name) {
    if (name == "weight") return &weight;
    if (name == "weightDriveHips") return &weightDriveHips;
    if (name == "weightDriveLeftArm") return &weightDriveLeftArm;
    if (name == "weightDriveRightArm") return &weightDriveRightArm;
    if (name == "weightDoorSpine") return &weightDoorSpine;
    if (name == "weightDoorLeftArm") return &weightDoorLeftArm;
    return nullptr;
}

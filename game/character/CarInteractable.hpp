#pragma once
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Types.hpp"
#include "game/character/CarIKPoints.hpp"

// The car's side of getting in: where the driver stands, the door that swings with the hand and
// closes by itself, its sounds and the IK points.
class CarInteractable : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> interactTransformation;  // stand point; forward = the way the character faces
    eng::Ref<eng::Transform> doorPivot;                // its first child is the door
    eng::Ref<eng::AudioSource> sfxOpenDoor, sfxCloseDoor;
    eng::Ref<CarIKPoints> carIkPoints;
    eng::Quaternion ik_ArmLeft_CloseDoor_Target_StartRotation{1, 0, 0, 0};
    bool isOpenningDoor = false;

    static constexpr float closeDoorDuration = 0.42f;
    static constexpr float closeDoorArmDuration = 0.3f;
    static constexpr float followSharpness = 30;

    void Awake() override;
    // open: the door starts following the hand; otherwise it stops where it is.
    void OpenDoor(eng::Transform* hand, bool open);
    void CloseDoor();
    void OnEnterCarStart() {}
    void OnExitCarEnd() {}

    eng::Transform* door() const;

private:
    eng::Routine FollowHand(eng::Ref<eng::Transform> hand);
    bool savedStartRotation_ = false;
};

#pragma once
#include <map>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

class KVDCamera;

// Counts a car's colliders inside a volume, per body: a car has several colliders tagged "Vehicle",
// so only the first entry and the last exit of a body count.
class BodyPresence {
public:
    // True on the body's first entering collider.
    bool Enter(eng::Collider& other);
    // True on the body's last leaving collider.
    bool Exit(eng::Collider& other);
    static eng::Rigidbody* BodyOf(eng::Collider& c);

private:
    std::map<const eng::Rigidbody*, int> counts_;
};

// Volumes that reshape the chase camera while the player's car passes through; they react to the
// camera target's body only, and restore what they stored on its last exit.
class CarCameraVolume : public eng::Behaviour {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

protected:
    virtual void Entered(KVDCamera& camera) = 0;
    virtual void Left(KVDCamera& camera) = 0;

private:
    static bool IsTargetBody(KVDCamera& camera, eng::Collider& other);
    BodyPresence presence_;
};

class CarVolumeChangeKVDCamera : public CarCameraVolume {
public:
    float distance = 6, side = 0, height = 3;
    bool collisionEnabled = false;
    float previousDistance = 0, previousSide = 0, previousHeight = 0;
    bool previousCollisionEnabled = false;

protected:
    void Entered(KVDCamera& camera) override;
    void Left(KVDCamera& camera) override;
};

class CarVolumeApplyCameraGroundedNormal : public CarCameraVolume {
public:
    bool active = false;
    bool restoreOnExit = true;
    bool storedValue = false;

protected:
    void Entered(KVDCamera& camera) override;
    void Left(KVDCamera& camera) override;
};

class CarVolumeCameraPitch : public CarCameraVolume {
public:
    float addedValue = 0;
    eng::Ref<KVDCamera> kvdCamera;
    float baseValue = 0;  // the camera's look pitch before the entry

protected:
    void Entered(KVDCamera& camera) override;
    void Left(KVDCamera& camera) override;
};

// Reacts to the camera rig's own trigger entering it.
class KVDCameraVolumeTargetLookPitch : public eng::Behaviour {
public:
    float addedValue = 0;
    eng::Ref<KVDCamera> kvdCamera;
    float baseValue = 0;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    int inside_ = 0;
};

// Inside a spiral the camera offset tilts with the path the car follows.
class CarVolumeKVDCameraSpiral : public eng::Behaviour {
public:
    float blendingPower = 1;
    float triggerRadius = 0;
    float fullBlendRadius = 0;
    eng::Vector3 position{0};

    void Awake() override;
    void OnTriggerStay(eng::Collider& other) override;
    // The camera offset (side, height) for a car at distance r whose path is rolled by pathRotation.
    eng::Vector3 OffsetFor(float r, eng::Quaternion pathRotation) const;
};

#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace eng {
class Collision;
}

// What the sensor asks the world; the bot's own colliders are never in the answers.
class SensorQueries {
public:
    virtual ~SensorQueries() = default;
    virtual bool Raycast(eng::Vector3 origin, eng::Vector3 direction, float length, eng::RaycastHit& hit) = 0;
    virtual std::vector<eng::RaycastHit> SphereCastAll(eng::Vector3 origin, float radius, eng::Vector3 direction) = 0;
};

// A bot's eyes: each physics step it picks a target (a "Hitable" object ahead, else the fallback), casts
// avoidance rays and turns them into a steering angle and a throttle factor.
class Sensor : public eng::Behaviour {
public:
    enum class FreeModeObjectType { None = 0, Obstacle = 1, Hitable = 2, Vehicle = 3, DirtRoad = 4 };

    eng::Ref<eng::Transform> targetTrans;
    eng::Ref<eng::Transform> cacheTargetTrans;
    float sensorLength = 10;
    eng::Vector3 frontCenterSensorPos{0, 0.1f, 1.5f};
    float frontSideSensorPos = 1;
    float frontSideAngle = 45;
    float frontSideAngle2 = 90;
    eng::Vector3 rearLeftSensorLocation{-1, 0, -1.8f};
    eng::Vector3 rearRightSensorLocation{1, 0, -1.8f};
    float rearSideAngle = 20;
    bool canFlee = true;
    float radiusRaycast = 20;
    std::vector<eng::Ref<eng::Transform>> hitableObjects;
    bool avoiding = false;
    float targetSteerAngle = 0;
    float throttleMultiplier = 1;
    float maxSteerAngle = 35;
    float angleWithNormal = 0;
    eng::Vector3 sensorDirection{0, 0, 1};

    float TargetSteerAngle() const { return targetSteerAngle; }
    bool Avoiding() const { return avoiding; }
    float ThrottleMultiplier() const { return throttleMultiplier; }

    // Null: the physics world, skipping this truck's colliders and trigger volumes.
    SensorQueries* queries = nullptr;

    void SetTarget(eng::Transform* target);
    static FreeModeObjectType GetInteractObjectType(const eng::SceneObject& o);
    void FixedUpdate() override;
    // One step's three parts, in order.
    void PickTarget(SensorQueries& q);
    void CastRays(SensorQueries& q);
    void Steer();
};

// A plain holder of what a bot has met.
class AIData : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Transform>> obstacle;
    eng::Ref<eng::Transform> currentTarget;
};

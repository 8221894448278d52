#pragma once
#include <nlohmann/json.hpp>

#include "engine/math/Types.hpp"
#include "game/foundation/events/SO_Base.hpp"

namespace eng {
class Transform;
}

enum class TypeOfReset { CurrentWaypoint = 0, InterpolateBetweenWayPoint = 1 };

// Whether a truck has left the course and must be put back.
class IConditionResetTruck {
public:
    virtual ~IConditionResetTruck() = default;
    virtual bool CanResetTruckOnRace(const eng::Transform& truck) const = 0;
};

// How a truck that left the course is put back.
class IResetTruckOnRace {
public:
    virtual ~IResetTruckOnRace() = default;
    virtual TypeOfReset GetTypeReset() const = 0;
    virtual float GetOffsetYSpawn() const = 0;
};

// The line a truck is put back on: the waypoint it heads for and the one after.
class IGetDataWaypoint {
public:
    virtual ~IGetDataWaypoint() = default;
    virtual eng::Vector3 GetCurrentWaypoint() const = 0;
    virtual eng::Vector3 GetNextWaypoint() const = 0;
    // A provider without waypoints has no line to put a truck on.
    virtual bool HasWaypoints() const { return true; }
};

// A truck below a height has fallen out of the course.
class ConditionTruckOutRace : public SO_Base, public IConditionResetTruck {
public:
    float yCondition = -10;
    bool CanResetTruckOnRace(const eng::Transform& truck) const override;
    void FromJson(const nlohmann::json& json) override;
};

class ResetTruckWhenOutRace : public SO_Base, public IResetTruckOnRace {
public:
    TypeOfReset typeReset = TypeOfReset::CurrentWaypoint;
    float offsetYSpawn = 2;
    TypeOfReset GetTypeReset() const override { return typeReset; }
    float GetOffsetYSpawn() const override { return offsetYSpawn; }
    void FromJson(const nlohmann::json& json) override;
};

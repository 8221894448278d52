#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/vehicle/TruckModule.hpp"
#include "game/vehicle/truck/TruckResetContracts.hpp"

namespace eng {
class TruckVehicle;
}

// Puts a truck that fell out of the course back on its waypoint line: standing offsetYSpawn above
// its current waypoint, facing the next one, held still for a second.
class ResetTruckWhenOutRaceModule : public eng::TruckModule {
public:
    const IConditionResetTruck* conditionObject = nullptr;  // shared assets
    const IResetTruckOnRace* resetTruckOnRaceObject = nullptr;
    eng::Ref<eng::Component> getDataWaypoint;  // the truck's component that answers IGetDataWaypoint

    void Initialize(eng::TruckVehicle& vehicle) override;
    void FixedUpdate() override;
    void Destroy() override;

private:
    const IGetDataWaypoint* Provider() const;
    eng::Routine Release();
    eng::Ref<eng::TruckVehicle> vehicle_;
    eng::RoutineHandle release_;
};

class ResetTruckWhenOutRaceWrapper : public eng::TruckModuleWrapperOf<ResetTruckWhenOutRaceModule> {};

#pragma once
#include "engine/core/Behaviour.hpp"

namespace eng {

class TruckVehicle;

// A piece of behaviour the truck steps with itself: initialised once, enabled and disabled with the
// truck, and stepped every physics step after the truck's own drive.
class TruckModule {
public:
    virtual ~TruckModule() = default;
    virtual void Initialize(TruckVehicle& /*vehicle*/) {}
    virtual void Enable() {}
    virtual void Disable() {}
    virtual void FixedUpdate() {}
    // The truck is going away: drop whatever outside listeners still point at the module.
    virtual void Destroy() {}
};

// A component that hands its truck one module.
class TruckModuleWrapper : public Behaviour {
public:
    virtual TruckModule* GetModule() = 0;
    // Each wrapper decides whether to take a module handed to it.
    virtual void SetModule(TruckModule* /*module*/) {}
    void OnDestroy() override {
        if (auto* m = GetModule()) m->Destroy();
    }
};

// A wrapper that owns its module by value, so a copy of the truck copies the module's settings.
template <class T>
class TruckModuleWrapperOf : public TruckModuleWrapper {
public:
    T module;
    TruckModule* GetModule() override { return &module; }
};

}  // namespace eng

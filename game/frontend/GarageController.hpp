#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class SceneObject;
}
class GarageCameraController;

// The garage stage. Until the garage is built it shows the chosen car's template on its stand.
class GarageController : public eng::Behaviour {
public:
    eng::Ref<GarageCameraController> garageCamera;
    eng::Ref<eng::SceneObject> stand;  // where the car is shown
    int currentCarIndex = -1;

    void Initialize();
    // Shows car `index` of the record's cars.
    void LoadCarModel(int index);

private:
    eng::Ref<eng::SceneObject> car_;
};

#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

class KVD_CarController;

// Stands where the scripted spin of a Track car will be: it only remembers its car for now.
class CarSpinHandler : public eng::Behaviour {
public:
    eng::Ref<KVD_CarController> carController;
    void Init(KVD_CarController& car);
};

#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class Rigidbody;
}

// Watches the player's truck for the stunts the Free mode scores: a long time in the air (summed over
// short hops until a landing passes 2.5 s) and a high speed held for 4 s, then every 3 s more.
class NewTruckController : public eng::Behaviour {
public:
    eng::Ref<eng::Rigidbody> rb;
    bool isAirborne = false;
    float airTime = 0;
    float maxDistance = 2;
    float speedArchive = 20;  // m/s
    float timeHighSpeedRemaining = 4;

    void Start() override;
    void Update() override;

private:
    bool GroundBelow() const;
};

/*
 * Hands width and effectTime to the AI handler of an entering car; cars not marked isAI and other
 * handler types are ignored.
 */
#include "game/vehicle/LateralModifier.hpp"

#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/CarAISpeedModifier.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void LateralModifier::OnTriggerEnter(eng::Collider& other) {
    KVD_CarController* car = VehicleOfCollider(other);
    if (!car || !car->isAI) return;
    if (auto* ai = dynamic_cast<CarAIHandler*>(car->GetCarAIHandler())) ai->SetLateralOffsetFacter(width, effectTime);
}

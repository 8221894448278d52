/*
 * Stores a reference to the car it is given.
 */
#include "game/modes/CarSpinHandler.hpp"

#include "game/vehicle/KVD_CarController.hpp"

void CarSpinHandler::Init(KVD_CarController& car) { carController = &car; }

#pragma once
#include "engine/core/Behaviour.hpp"

// Minimal declaration of the car controller until the vehicle code brings the real one.
class KVD_CarController : public eng::Behaviour {};

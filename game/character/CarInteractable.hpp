#pragma once
#include "engine/core/Behaviour.hpp"

// Minimal declaration of a car's interaction component (door, seat) until the character code brings it.
class CarInteractable : public eng::Behaviour {};

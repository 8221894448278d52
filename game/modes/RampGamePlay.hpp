#pragma once
#include "engine/core/Behaviour.hpp"

// Marks a Ramp level template; it has no fields or behaviour of its own.
class RampGamePlay : public eng::Behaviour {};

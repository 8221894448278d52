#pragma once
#include "engine/core/Behaviour.hpp"

// Minimal declaration of a Race level template until the play modes bring it.
class RaceModeLevel : public eng::Behaviour {};

#pragma once
#include "engine/core/Behaviour.hpp"

// Minimal declaration of a Track or Ramp level template until the play modes bring it.
class TrackLevel : public eng::Behaviour {};

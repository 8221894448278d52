#pragma once
#include "engine/core/Behaviour.hpp"

// Minimal declaration of a Free level template until the play modes bring it.
class FreeModeLevel : public eng::Behaviour {};

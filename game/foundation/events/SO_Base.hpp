#pragma once
#include "engine/core/Resources.hpp"

// Base of the game's own configuration assets (event channels, truck reset settings).
class SO_Base : public eng::ConfigAsset {};

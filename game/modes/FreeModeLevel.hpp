#pragma once
// The level catalogue names Free levels by this header.
#include "game/modes/free/FreeModeLevel.hpp"

/*
 * An empty component type that adds nothing to Behaviour.
 */
#pragma once
#include "engine/core/Behaviour.hpp"

class ScriptableSingletonManager : public eng::Behaviour {};

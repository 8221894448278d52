/*
 * Hands the reflection map to the probe once at start, if the probe exists.
 */
#include "game/foundation/ReflectionSetup.hpp"

void ReflectionSetup::Start() {
    if (auto* probe = reflectionPrope.Get()) probe->bakedTexture = reflectionMap;
}

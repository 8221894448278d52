/*
 * Moves the emitter and emits by the distance from its previous position, which Start initialises.
 */
#include "game/water/ParticleDistanceEmiiter.hpp"

#include <cmath>

#include "engine/core/Transform.hpp"

void ParticleDistanceEmiiter::Start() { previousPosition = transform().localPosition(); }

void ParticleDistanceEmiiter::SetPosition(eng::Vector3 position, bool emit) {
    transform().SetLocalPosition(position);
    const float d = glm::length(position - previousPosition);
    if (emit && d > 0)
        if (auto* p = ps.Get()) p->Emit(static_cast<int>(std::floor(d * rateOverDistance)));
    // Also updated when nothing is emitted, so a silent jump causes no burst on the next move.
    previousPosition = position;
}

#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"

// Minimal declaration of the ragdoll until the ragdoll code brings the real one: what the walker
// calls when it falls.
struct MuscleLite {
    eng::Ref<eng::Rigidbody> rigidbody;
};

class RagdollController : public eng::Behaviour {
public:
    std::vector<MuscleLite> muscles;
    void SetActive(bool flag) { sceneObject().SetActive(flag); }
};

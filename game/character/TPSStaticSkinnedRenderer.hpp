#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

// Frozen copies of the character's skinned meshes, shown while it sits in a car: a baked pose
// costs nothing per frame, unlike skinning a character nobody sees move.
class TPSStaticSkinnedRenderer : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> skinnedMeshRendererList;
    std::vector<eng::Ref<eng::MeshFilter>> meshFilters;  // same order

    void Initialize(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& skinnedMeshRenderers);
    // active: the copies show (with the current pose baked into them when bakeMesh) and the
    // skinned meshes hide; otherwise the reverse.
    void SetActive(bool active, bool bakeMesh);
};

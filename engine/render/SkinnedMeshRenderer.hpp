#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

// A mesh bent by bones: each vertex follows up to four bone transforms through the mesh's bind poses.
struct SkinnedMeshSettings {
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    bool updateWhenOffscreen = false;

    bool operator==(const SkinnedMeshSettings&) const = default;
};

class SkinnedMeshRenderer : public Renderer, public SkinnedMeshSettings {
public:
    SkinnedMeshRenderer() = default;
    // Copies take the settings; the posed mesh is made afresh.
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);
    // Box around the mesh in the root bone's space; taken from the mesh when never set.
    Bounds localBounds() const;
    void SetLocalBounds(const Bounds& b) { localBounds_ = b, hasLocalBounds_ = true; }

    // Writes the mesh in its current pose into out, in this renderer's local space.
    void BakeMesh(Mesh& out) const;
    // The posed mesh, rebuilt once per frame at most; what backends draw.
    std::shared_ptr<Mesh> drawMesh() const override;
    Bounds bounds() const override;

private:
    // The skinned positions and normals in this renderer's space, and their box; false (with the
    // source streams copied) when the mesh has no bones to follow.
    bool Skin(std::vector<Vector3>& pos, std::vector<Vector3>& nrm, Bounds& box) const;

    Bounds localBounds_;
    bool hasLocalBounds_ = false;
    mutable std::shared_ptr<Mesh> posed_;
    mutable int posedFrame_ = -1;
    mutable uint64_t posedFrom_ = 0, posedVersion_ = 0;
    mutable std::vector<Matrix4x4> skin_;
};

}  // namespace eng

#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

// A mesh bent by bones: each vertex follows up to four bone transforms through the mesh's bind poses.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    bool updateWhenOffscreen = false;
    // Box around the mesh in the root bone's space; taken from the mesh when never set.
    Bounds localBounds() const;
    void SetLocalBounds(const Bounds& b) { localBounds_ = b, hasLocalBounds_ = true; }

    // Writes the mesh in its current pose into out, in this renderer's local space.
    void BakeMesh(Mesh& out) const;
    // The posed mesh, rebuilt once per frame at most; what backends draw.
    std::shared_ptr<Mesh> drawMesh() const override;
    Bounds bounds() const override;

private:
    Bounds localBounds_;
    bool hasLocalBounds_ = false;
    mutable std::shared_ptr<Mesh> posed_;
    mutable int posedFrame_ = -1;
};

}  // namespace eng

#include "engine/render/SkinnedMeshRenderer.hpp"

#include "engine/core/Time.hpp"
#include "engine/render/GeometryUtility.hpp"
#include "engine/render/Mesh.hpp"

namespace eng {

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other),
      sharedMesh(other.sharedMesh),
      bones(other.bones),
      rootBone(other.rootBone),
      updateWhenOffscreen(other.updateWhenOffscreen),
      localBounds_(other.localBounds_),
      hasLocalBounds_(other.hasLocalBounds_) {}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (hasLocalBounds_) return localBounds_;
    return sharedMesh ? sharedMesh->bounds() : Bounds();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    out.Clear();
    if (!sharedMesh) return;
    const Mesh& src = *sharedMesh;
    out.name = src.name;
    int n = src.vertexCount();
    const auto& weights = src.boneWeights();
    const auto& binds = src.bindposes();
    std::vector<Vector3> pos = src.vertices();
    std::vector<Vector3> nrm = src.normals();
    if (static_cast<int>(weights.size()) == n && !bones.empty() && !binds.empty()) {
        Matrix4x4 toLocal = transform().worldToLocalMatrix();
        std::vector<Matrix4x4> skin(bones.size(), toLocal);
        for (size_t b = 0; b < bones.size(); ++b) {
            Transform* bone = bones[b].Get();
            Matrix4x4 bind = b < binds.size() ? binds[b] : Matrix4x4(1.f);
            skin[b] = bone ? toLocal * bone->localToWorldMatrix() * bind : Matrix4x4(1.f);
        }
        auto bone = [&](int index) -> const Matrix4x4& {
            static const Matrix4x4 identity(1.f);
            return index >= 0 && index < static_cast<int>(skin.size()) ? skin[index] : identity;
        };
        bool hasNormals = static_cast<int>(nrm.size()) == n;
        for (int i = 0; i < n; ++i) {
            const BoneWeight& w = weights[i];
            Matrix4x4 m = bone(w.boneIndex0) * w.weight0 + bone(w.boneIndex1) * w.weight1 +
                          bone(w.boneIndex2) * w.weight2 + bone(w.boneIndex3) * w.weight3;
            pos[i] = Vector3(m * Vector4(src.vertices()[i], 1.f));
            if (hasNormals) {
                Vector3 v = glm::mat3(m) * src.normals()[i];
                float len = glm::length(v);
                nrm[i] = len > 1e-12f ? v / len : v;
            }
        }
    }
    out.SetVertices(std::move(pos));
    out.SetNormals(std::move(nrm));
    out.SetTangents(src.tangents());
    for (int c = 0; c < 4; ++c) out.SetUVs(c, src.GetUVs(c));
    out.SetColors(src.colors());
    out.SetSubMeshCount(src.subMeshCount());
    for (int s = 0; s < src.subMeshCount(); ++s) out.SetTriangles(src.GetTriangles(s), s, false);
    out.RecalculateBounds();
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::drawMesh() const {
    if (!sharedMesh) return nullptr;
    if (bones.empty()) return sharedMesh;
    int frame = Time::frameCount();
    if (!posed_ || posedFrame_ != frame) {
        if (!posed_) posed_ = std::make_shared<Mesh>();
        BakeMesh(*posed_);
        posedFrame_ = frame;
    }
    return posed_;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (hasLocalBounds_ && !updateWhenOffscreen) {
        const Transform& space = rootBone ? *rootBone.Get() : transform();
        return GeometryUtility::TransformBounds(space.localToWorldMatrix(), localBounds_);
    }
    auto mesh = drawMesh();
    return GeometryUtility::TransformBounds(transform().localToWorldMatrix(), mesh ? mesh->bounds() : Bounds());
}

}  // namespace eng

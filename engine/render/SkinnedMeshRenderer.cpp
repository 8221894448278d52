/*
 * Poses a mesh on the CPU by blending bone matrices and caches the result. The first drawMesh() of
 * a frame makes the pose: through BakeMesh() for a full copy when the source has changed,
 * otherwise through Skin() for positions, normals and box alone. bounds() uses the box that was
 * set unless updateWhenOffscreen is on, and in other cases goes through drawMesh(). These const
 * methods write mutable caches, so one renderer must not be posed from two threads at once.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/render/GeometryUtility.hpp"
#include "engine/render/Mesh.hpp"

namespace eng {

// posed_ and its stamps keep their defaults: a shared pointer would let two renderers write their
// poses into one mesh.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other),
      SkinnedMeshSettings(other),
      localBounds_(other.localBounds_),
      hasLocalBounds_(other.hasLocalBounds_) {}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (hasLocalBounds_) return localBounds_;
    return sharedMesh ? sharedMesh->bounds() : Bounds();
}

// sharedMesh must be set; both callers check it first.
bool SkinnedMeshRenderer::Skin(std::vector<Vector3>& pos, std::vector<Vector3>& nrm, Bounds& box) const {
    const Mesh& src = *sharedMesh;
    int n = src.vertexCount();
    const auto& weights = src.boneWeights();
    const auto& binds = src.bindposes();
    pos = src.vertices();
    nrm = src.normals();
    if (static_cast<int>(weights.size()) != n || bones.empty() || binds.empty()) return false;
    Matrix4x4 toLocal = transform().worldToLocalMatrix();
    skin_.assign(bones.size(), Matrix4x4(1.f));
    for (size_t b = 0; b < bones.size(); ++b) {
        Transform* bone = bones[b].Get();
        Matrix4x4 bind = b < binds.size() ? binds[b] : Matrix4x4(1.f);
        // Read right to left: the bind pose takes a vertex into the bone's space, the bone takes
        // it to the world, toLocal brings it back to this renderer. A missing bone keeps the
        // identity.
        if (bone) skin_[b] = toLocal * bone->localToWorldMatrix() * bind;
    }
    const auto count = static_cast<int>(skin_.size());
    static const Matrix4x4 identity(1.f);
    // Indices outside the bone list, such as -1, read as the identity instead of reaching past
    // skin_.
    auto bone = [&](int index) -> const Matrix4x4& { return index >= 0 && index < count ? skin_[index] : identity; };
    bool hasNormals = static_cast<int>(nrm.size()) == n;
    Vector3 lo(0.f), hi(0.f);
    for (int i = 0; i < n; ++i) {
        const BoneWeight& w = weights[i];
        // Most vertices of a low-poly body follow one bone whole: no blend needed.
        Matrix4x4 blended;
        const Matrix4x4* m = &bone(w.boneIndex0);
        // Weights are used as they stand: 0.75 and 0.25 mix three to one, while 0.5 and 0.25 alone
        // over unmoved bones would pull the vertex to three quarters of its position.
        if (w.weight0 < 1.f) {
            blended = bone(w.boneIndex0) * w.weight0 + bone(w.boneIndex1) * w.weight1 + bone(w.boneIndex2) * w.weight2 +
                      bone(w.boneIndex3) * w.weight3;
            m = &blended;
        }
        const Vector3& v = src.vertices()[i];
        Vector3 p = Vector3((*m)[0]) * v.x + Vector3((*m)[1]) * v.y + Vector3((*m)[2]) * v.z + Vector3((*m)[3]);
        pos[i] = p;
        // The first vertex seeds the box; starting from zero would stretch it to the origin.
        if (i == 0) lo = hi = p;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        if (hasNormals) {
            const Vector3& sn = src.normals()[i];
            // Directions leave out column 3, the translation, which positions add.
            Vector3 t = Vector3((*m)[0]) * sn.x + Vector3((*m)[1]) * sn.y + Vector3((*m)[2]) * sn.z;
            float len2 = glm::dot(t, t);
            // A squared length of 1e-24 is a length of 1e-12; shorter normals stay as they are,
            // which avoids dividing by zero.
            nrm[i] = len2 > 1e-24f ? t / std::sqrt(len2) : t;
        }
    }
    box = Bounds((lo + hi) * 0.5f, hi - lo);
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    // Cleared before the check, so a missing source leaves out empty rather than holding an old
    // pose.
    out.Clear();
    if (!sharedMesh) return;
    const Mesh& src = *sharedMesh;
    out.name = src.name;
    std::vector<Vector3> pos, nrm;
    Bounds box;
    bool skinned = Skin(pos, nrm, box);
    out.SetVertices(std::move(pos));
    out.SetNormals(std::move(nrm));
    out.SetTangents(src.tangents());
    for (int c = 0; c < 4; ++c) out.SetUVs(c, src.GetUVs(c));
    out.SetColors(src.colors());
    out.SetSubMeshCount(src.subMeshCount());
    for (int s = 0; s < src.subMeshCount(); ++s) out.SetTriangles(src.GetTriangles(s), s, false);
    if (skinned) out.SetBounds(box);
    else out.RecalculateBounds();
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::drawMesh() const {
    if (!sharedMesh) return nullptr;
    if (bones.empty()) return sharedMesh;
    int frame = Time::frameCount();
    // The first call fixes the pose for the frame: bones moved after it show from the next frame
    // on.
    if (!posed_ || posedFrame_ != frame) {
        if (!posed_) posed_ = std::make_shared<Mesh>();
        if (posedFrom_ == sharedMesh->id() && posedVersion_ == sharedMesh->version()) {
            // Same source: only the skinned streams change from frame to frame.
            std::vector<Vector3> pos, nrm;
            Bounds box;
            Skin(pos, nrm, box);
            posed_->SetVertices(std::move(pos));
            posed_->SetNormals(std::move(nrm));
            posed_->SetBounds(box);
        } else {
            BakeMesh(*posed_);
            posedFrom_ = sharedMesh->id();
            posedVersion_ = sharedMesh->version();
        }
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
    // The posed box lies in this renderer's own space, so its own transform takes it to the world,
    // not the root bone's.
    return GeometryUtility::TransformBounds(transform().localToWorldMatrix(), mesh ? mesh->bounds() : Bounds());
}

}  // namespace eng

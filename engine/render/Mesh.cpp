/*
 * Stores vertex streams and per-sub-mesh index lists, and derives bounds, normals and tangents
 * from them. Changes to streams or triangles raise version_, which together with the unique id
 * lets a backend tell when its copy is stale. Index lists are checked against the vertices present
 * at that moment, so vertices go in before triangles. Tangents build on normals and the first UV
 * set, so they are computed last.
 */
#include "engine/render/Mesh.hpp"

#include <atomic>
#include <cmath>

#include "engine/core/Log.hpp"

namespace eng {
namespace {
// The atomic counter keeps ids distinct even when meshes are created on several threads.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
// Out-of-range getters return references to these, so they must outlive the call.
const std::vector<int> kNoTriangles;
const std::vector<Vector2> kNoUvs;
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// The copy takes a new id and starts again at version 1, so it never shares a backend entry with
// its source. The enable_shared_from_this base starts empty because the copy has no shared owner
// yet.
Mesh::Mesh(const Mesh& o)
    : std::enable_shared_from_this<Mesh>(),
      name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      tangents_(o.tangents_),
      uvs_{o.uvs_[0], o.uvs_[1], o.uvs_[2], o.uvs_[3]},
      colors_(o.colors_),
      boneWeights_(o.boneWeights_),
      bindposes_(o.bindposes_),
      subMeshes_(o.subMeshes_),
      bounds_(o.bounds_),
      id_(NextMeshId()) {}

// Replacing the vertices does not refresh the bounds; that needs RecalculateBounds or
// SetTriangles.
void Mesh::SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v), ++version_; }
void Mesh::SetNormals(std::vector<Vector3> v) { normals_ = std::move(v), ++version_; }
void Mesh::SetTangents(std::vector<Vector4> v) { tangents_ = std::move(v), ++version_; }
void Mesh::SetColors(std::vector<Color> v) { colors_ = std::move(v), ++version_; }
void Mesh::SetColors32(const std::vector<Color32>& v) { SetColors(std::vector<Color>(v.begin(), v.end())); }
void Mesh::SetBoneWeights(std::vector<BoneWeight> v) { boneWeights_ = std::move(v), ++version_; }
void Mesh::SetBindposes(std::vector<Matrix4x4> v) { bindposes_ = std::move(v), ++version_; }

void Mesh::SetUVs(int channel, std::vector<Vector2> v) {
    if (channel < 0 || channel > 3) {
        LogError("Mesh " + name + ": no UV channel " + std::to_string(channel));
        return;
    }
    uvs_[channel] = std::move(v);
    ++version_;
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
    return channel >= 0 && channel <= 3 ? uvs_[channel] : kNoUvs;
}

void Mesh::SetSubMeshCount(int count) {
    // Shrinking drops the last lists, growing adds empty ones, and a negative count becomes zero.
    subMeshes_.resize(static_cast<size_t>(std::max(0, count)));
    ++version_;
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    // The old lists are put back if the new one is refused, so a bad call loses nothing.
    auto keep = subMeshes_;
    subMeshes_.assign(1, {});
    if (!SetTriangles(std::move(triangles), 0)) subMeshes_ = std::move(keep);
}

// All checks run before the first change, so a refusal leaves the mesh and its version untouched.
bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0) {
        LogError("Mesh " + name + ": negative sub-mesh index");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        LogError("Mesh " + name + ": triangle list length " + std::to_string(triangles.size()) +
                 " is not a multiple of 3");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) {
            LogError("Mesh " + name + ": triangle index " + std::to_string(i) + " out of " +
                     std::to_string(vertexCount()) + " vertices");
            return false;
        }
    // Writing past the end fills the gap with empty sub-meshes: index 3 on a mesh with one gives
    // four, with 1 and 2 empty.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[subMesh] = std::move(triangles);
    if (calculateBounds) RecalculateBounds();
    ++version_;
    return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    return subMesh >= 0 && subMesh < subMeshCount() ? subMeshes_[subMesh] : kNoTriangles;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    // Every vertex counts, including those no triangle uses.
    for (auto& v : vertices_) lo = glm::min(lo, v), hi = glm::max(hi, v);
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.f));
    for (auto& s : subMeshes_)
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3& a = vertices_[s[t]];
            const Vector3& b = vertices_[s[t + 1]];
            const Vector3& c = vertices_[s[t + 2]];
            // Clockwise triangles face the viewer in a left-handed space: normal = (b - a) x (c - a).
            Vector3 face = glm::cross(b - a, c - a);
            // The cross product is as long as twice the triangle's area, so leaving it
            // unnormalised gives larger faces more weight.
            n[s[t]] += face, n[s[t + 1]] += face, n[s[t + 2]] += face;
        }
    for (auto& v : n) {
        float len = glm::length(v);
        // Vertices that no triangle uses, or whose faces cancel out, get a zero normal instead of
        // a division by zero.
        v = len > 1e-12f ? v / len : Vector3(0.f);
    }
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateTangents() {
    size_t count = vertices_.size();
    if (normals_.size() != count) RecalculateNormals();
    const auto& uv = uvs_[0];
    bool hasUv = uv.size() == count;
    std::vector<Vector3> tan(count, Vector3(0.f)), bit(count, Vector3(0.f));
    if (hasUv) {
        for (auto& s : subMeshes_)
            for (size_t t = 0; t + 2 < s.size(); t += 3) {
                int i0 = s[t], i1 = s[t + 1], i2 = s[t + 2];
                Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
                Vector2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
                float det = d1.x * d2.y - d2.x * d1.y;
                // The determinant is near zero when the triangle covers no UV area; it then gives
                // no direction and is skipped.
                if (std::fabs(det) < 1e-12f) continue;
                float r = 1.f / det;
                // Solves the two edges for the directions in which u and v grow. With edges
                // (1,0,0) and (0,1,0) and UV steps (1,0) and (0,1), det is 1, sdir is (1,0,0) and
                // tdir is (0,1,0).
                Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
                Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
                for (int i : {i0, i1, i2}) tan[i] += sdir, bit[i] += tdir;
            }
    }
    std::vector<Vector4> out(count);
    for (size_t i = 0; i < count; ++i) {
        Vector3 n = normals_[i];
        // Removes the part along the normal, so the tangent lies in the surface plane.
        Vector3 t = tan[i] - n * glm::dot(n, tan[i]);
        if (glm::length(t) < 1e-6f) {
            // No usable UV direction: any unit vector across the normal.
            Vector3 other = std::fabs(n.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
            t = glm::cross(other, n);
            // Reached with a zero normal, where the cross product vanishes and could not be
            // normalised.
            if (glm::length(t) < 1e-6f) t = Vector3(1, 0, 0);
        }
        t = glm::normalize(t);
        // Mirrored UVs flip the sign: normal (0,0,1) and tangent (1,0,0) cross to (0,1,0), so a
        // summed bitangent of (0,-1,0) gives -1. A zero sum gives +1.
        float w = glm::dot(glm::cross(n, t), bit[i]) < 0.f ? -1.f : 1.f;
        out[i] = Vector4(t, w);
    }
    tangents_ = std::move(out);
    ++version_;
}

// The name and id stay, so backends see the same mesh with a newer version.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    for (auto& u : uvs_) u.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    ++version_;
}

}  // namespace eng

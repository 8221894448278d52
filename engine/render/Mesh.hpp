#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

// Up to four bones per vertex; weights sum to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 1.f, weight1 = 0.f, weight2 = 0.f, weight3 = 0.f;
};

// Vertex streams and triangle lists by sub-mesh. Held by shared_ptr; backends key their GPU copy
// on id() and upload again when version() changes. A stream whose length is not the vertex count
// is ignored when drawing.
class Mesh : public std::enable_shared_from_this<Mesh> {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uvs_[0]; }
    const std::vector<Vector2>& uv2() const { return uvs_[1]; }
    const std::vector<Vector2>& uv3() const { return uvs_[2]; }
    const std::vector<Vector2>& uv4() const { return uvs_[3]; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> v);
    void SetTangents(std::vector<Vector4> v);
    void SetUV(std::vector<Vector2> v) { SetUVs(0, std::move(v)); }
    // channel 0..3; out of range is refused with a log line.
    void SetUVs(int channel, std::vector<Vector2> v);
    const std::vector<Vector2>& GetUVs(int channel) const;
    void SetColors(std::vector<Color> v);
    void SetColors32(const std::vector<Color32>& v);
    void SetBoneWeights(std::vector<BoneWeight> v);
    void SetBindposes(std::vector<Matrix4x4> v);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Every sub-mesh's triangles, in order.
    std::vector<int> triangles() const;
    // One sub-mesh with these triangles. Recalculates the bounds.
    void SetTriangles(std::vector<int> triangles);
    // Refuses (with a log line) index lists that are not whole triangles or point past the vertices.
    bool SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds = true);
    const std::vector<int>& GetTriangles(int subMesh) const;

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Area-weighted face normals summed per vertex index.
    void RecalculateNormals();
    // From positions, normals and the first UV set; w is the handedness (+1 or -1).
    void RecalculateTangents();
    // Empties every stream and sub-mesh.
    void Clear();
    // Marks the mesh changed for backends (the setters already do).
    void MarkModified() { ++version_; }

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uvs_[4];
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace eng

/*
 * Builds a flat ocean disc from a centre vertex and concentric rings. Each Ring lays out its own
 * circle and takes its vertex numbers from a counter shared by all of them, and GenerateMesh then
 * stitches neighbouring rings together by those numbers. A ring may have twice the segments of the
 * one inside it, which keeps the outer triangles from growing too wide.
 */
#include "content/water/GenerateOceanMesh.hpp"

#include <cmath>

#include "engine/render/Renderer.hpp"

void Ring::Create(int segments, float ringRadius, int& index) {
    vertices.clear();
    indices.clear();
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(segments);
        vertices.emplace_back(std::cos(a) * ringRadius, 0.f, std::sin(a) * ringRadius);
        // Numbers run on from the previous ring, so rings must be created in the order their
        // vertices are appended.
        indices.push_back(index++);
    }
}

void GenerateOceanMesh::GenerateMesh() {
    // Fewer than three segments enclose no area; an existing mesh is then left as it was.
    if (rings.empty() || startSegment <= 2) return;
    if (!mesh) {
        mesh = std::make_shared<eng::Mesh>();
        mesh->name = "Ocean Disc";
        if (auto* filter = GetComponent<eng::MeshFilter>()) filter->sharedMesh = mesh;
    }
    mesh->Clear();

    // Vertex 0 is the centre. With 8 segments and a doubled second ring, the rings get 1 to 8 and
    // 9 to 24.
    int index = 1, segments = startSegment;
    std::vector<eng::Vector3> vertices{eng::Vector3(0.f)};
    for (size_t r = 0; r < rings.size(); ++r) {
        if (r > 0 && rings[r].doubleVertices) segments *= 2;
        rings[r].Create(segments, rings[r].radius, index);
        vertices.insert(vertices.end(), rings[r].vertices.begin(), rings[r].vertices.end());
    }

    std::vector<int> triangles;
    const auto& first = rings[0].indices;
    const int n0 = static_cast<int>(first.size());
    // The modulo closes the fan at the last segment. All triangles here share one winding, so the
    // disc faces one way.
    for (int i = 1; i <= n0; ++i) triangles.insert(triangles.end(), {0, first[size_t(i % n0)], first[size_t(i - 1)]});
    for (size_t r = 1; r < rings.size(); ++r) {
        const auto& inner = rings[r - 1].indices;
        const auto& outer = rings[r].indices;
        const int n = static_cast<int>(inner.size());
        const bool doubled = static_cast<int>(outer.size()) == 2 * n;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            if (!doubled) {
                triangles.insert(triangles.end(), {inner[size_t(i)], outer[size_t(j)], outer[size_t(i)]});
                triangles.insert(triangles.end(), {inner[size_t(i)], inner[size_t(j)], outer[size_t(j)]});
            } else {
                // Three triangles span one inner and two outer segments; with n = 8, the last step
                // wraps from 16 to 0.
                const int k = 2 * i;
                triangles.insert(triangles.end(), {inner[size_t(i)], outer[size_t(k + 1)], outer[size_t(k)]});
                triangles.insert(triangles.end(), {inner[size_t(i)], inner[size_t(j)], outer[size_t(k + 1)]});
                triangles.insert(triangles.end(),
                                 {inner[size_t(j)], outer[size_t((k + 2) % (2 * n))], outer[size_t(k + 1)]});
            }
        }
    }

    std::vector<eng::Vector2> uvs;
    std::vector<eng::Vector3> normals(vertices.size(), eng::Vector3(0, 1, 0));
    // Taken from the position, so the texture runs across rings without a seam; this must precede
    // the move of the vertices.
    for (const auto& v : vertices) uvs.emplace_back(v.x * uvScale, v.z * uvScale);
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetNormals(std::move(normals));
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
}

/*
 * Stores skid marks in a ring buffer and turns them into one mesh of quads. AddSkidMark writes the
 * next mark and links it to the strip's previous one; it and Clean raise `updated`, and LateUpdate
 * then rebuilds the mesh once for the frame. Indices handed out are running counts, not ring
 * slots, so callers pass back what they were given and At() wraps it.
 */
#include "game/vehicle/KVD_Skidmarks.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

KVD_Skidmarks::KVD_Skidmarks(const KVD_Skidmarks& other)
    : eng::Behaviour(other), maxMarks(other.maxMarks), groundOffset(other.groundOffset), minDistance(other.minDistance) {}

void KVD_Skidmarks::EnsureRing() {
    // At() takes the index modulo maxMarks, so zero would divide by zero.
    if (maxMarks < 1) maxMarks = 1;
    // A changed size blanks the whole ring; the rebuild then skips links into blank marks.
    if (skidmarks.size() != static_cast<size_t>(maxMarks)) skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
}

void KVD_Skidmarks::Awake() {
    EnsureRing();
    meshFilter = GetComponent<eng::MeshFilter>();
    if (!meshFilter) meshFilter = sceneObject().AddComponent<eng::MeshFilter>();
    mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Skidmarks";
    meshFilter->sharedMesh = mesh;
}

void KVD_Skidmarks::OnEnable() {
    // Mark positions go into the mesh as they are, so an offset here would shift all of them.
    if (transform().position() != eng::Vector3(0.f)) transform().SetPosition(eng::Vector3(0.f));
}

int KVD_Skidmarks::AddSkidMark(eng::Vector3 pos, eng::Vector3 normal, float intensity, float width, int lastIndex) {
    EnsureRing();
    // Squared distance against minDistance as it stands: marks closer than about 0.32 m are skipped.
    if (lastIndex > 0 && eng::Vec3::SqrMagnitude(At(lastIndex).pos - pos) < minDistance) return lastIndex;
    markSection& mark = At(numMarks);
    mark.pos = pos + normal * groundOffset;
    mark.normal = normal;
    mark.intensity = intensity;
    mark.lastIndex = lastIndex;
    mark.posl = mark.posr = mark.pos;
    mark.tangent = eng::Vector4(0.f);
    if (lastIndex != -1) {
        markSection& last = At(lastIndex);
        // Travel crossed with the normal points sideways. Moving along +z on flat ground gives x =
        // (-1, 0, 0), so a width of 0.275 puts posl at -0.1375 and posr at +0.1375.
        eng::Vector3 x = eng::Vec3::Normalized(eng::Vec3::Cross(mark.pos - last.pos, normal));
        mark.posl = mark.pos + x * width * 0.5f;
        mark.posr = mark.pos - x * width * 0.5f;
        mark.tangent = eng::Vector4(x, 1.f);
        // A strip's first mark had no direction when it was added, so it gets its edges from the
        // second.
        if (last.lastIndex == -1) {
            last.tangent = mark.tangent;
            last.posl = last.pos + x * width * 0.5f;
            last.posr = last.pos - x * width * 0.5f;
        }
    }
    updated = true;
    return numMarks++;
}

void KVD_Skidmarks::Clean() {
    // Old marks stay in the ring, but a count of zero keeps them out of the mesh.
    numMarks = 0;
    updated = true;
}

void KVD_Skidmarks::LateUpdate() { UpdateSkidmarksMesh(); }

void KVD_Skidmarks::UpdateSkidmarksMesh() {
    if (!updated) return;
    updated = false;
    EnsureRing();
    if (!mesh) mesh = std::make_shared<eng::Mesh>();
    mesh->Clear();
    int count = std::min(numMarks, maxMarks);
    // Marks that are skipped below keep four zero vertices, so their triangles have no area.
    size_t n = static_cast<size_t>(count) * 4;
    std::vector<eng::Vector3> vertices(n, eng::Vector3(0.f)), normals(n, eng::Vector3(0.f));
    std::vector<eng::Vector4> tangents(n, eng::Vector4(0.f));
    std::vector<eng::Color> colors(n, eng::Color(0, 0, 0, 0));
    std::vector<eng::Vector2> uvs(n, eng::Vector2(0.f));
    std::vector<int> triangles(static_cast<size_t>(count) * 6, 0);
    for (int i = 0; i < count; ++i) {
        const markSection& cur = skidmarks[static_cast<size_t>(i)];
        int k = i;
        triangles[size_t(k) * 6 + 0] = 4 * k;
        triangles[size_t(k) * 6 + 1] = 4 * k + 2;
        triangles[size_t(k) * 6 + 2] = 4 * k + 1;
        triangles[size_t(k) * 6 + 3] = 4 * k + 2;
        triangles[size_t(k) * 6 + 4] = 4 * k + 3;
        triangles[size_t(k) * 6 + 5] = 4 * k + 1;
        // The previous mark must still be in the ring.
        if (cur.lastIndex == -1 || cur.lastIndex <= numMarks - maxMarks) continue;
        // With maxMarks 1024 and numMarks 1030, links up to 6 are refused and 7 onwards are
        // followed.
        const markSection& prev = At(cur.lastIndex);
        // Blank marks and gaps of 1 m or more are not bridged.
        if (prev.pos == eng::Vector3(0.f) || prev.normal == eng::Vector3(0.f) ||
            eng::Vec3::SqrMagnitude(prev.pos - cur.pos) >= 1.f)
            continue;
        size_t v = size_t(k) * 4;
        vertices[v + 0] = prev.posl;
        vertices[v + 1] = prev.posr;
        vertices[v + 2] = cur.posl;
        vertices[v + 3] = cur.posr;
        normals[v + 0] = normals[v + 1] = prev.normal;
        normals[v + 2] = normals[v + 3] = cur.normal;
        tangents[v + 0] = tangents[v + 1] = prev.tangent;
        tangents[v + 2] = tangents[v + 3] = cur.tangent;
        // Intensity travels in the alpha channel.
        colors[v + 0] = colors[v + 1] = eng::Color(0, 0, 0, prev.intensity);
        colors[v + 2] = colors[v + 3] = eng::Color(0, 0, 0, cur.intensity);
        uvs[v + 0] = {0, 0};
        uvs[v + 1] = {1, 0};
        uvs[v + 2] = {0, 1};
        uvs[v + 3] = {1, 1};
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetColors(std::move(colors));
    mesh->SetUV(std::move(uvs));
}

/*
 * Generates the track pieces' geometry and the small mask textures in code, without loading
 * assets. Most meshes list a cross-section as edges, sweep it along z from 0 to 1 through a
 * MeshBuilder, and let its Build copy the gathered lists into a Mesh. Flat platforms, the box and
 * the ground add quads to the same builder, while the asphalt wall fills its arrays itself because
 * its vertex numbering is fixed. Callers of the builder may name quad corners in either direction,
 * since winding is derived from the normals. Textures are computed pixel by pixel into a Color32
 * buffer.
 */
#include "content/track/TrackMeshes.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"

namespace content::trackmeshes {
using namespace eng;

// The three lists grow together, so the returned index is valid in all of them. Normals are
// normalised here, which lets callers pass rough directions such as (1, 0.15, 0), but a zero
// vector has no direction and must not be passed.
int MeshBuilder::Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    vertices.push_back(p);
    normals.push_back(glm::normalize(n));
    uvs.push_back(uv);
    return static_cast<int>(vertices.size()) - 1;
}

// The three vertices must already exist, because their positions and normals decide the winding.
// For (0,0,0), (1,0,0), (0,0,1) with normals pointing up, the cross product is (0,-1,0), the dot
// product is negative, and b and c are swapped.
void MeshBuilder::Triangle(int a, int b, int c, int subMesh) {
    Vector3 facing = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    Vector3 outward = normals[a] + normals[b] + normals[c];
    // Front faces have (b - a) x (c - a) along their normal.
    if (glm::dot(facing, outward) < 0) std::swap(b, c);
    // Naming a sub-mesh beyond the end creates it, and any skipped number in between becomes an
    // empty sub-mesh.
    if (static_cast<int>(subMeshes.size()) <= subMesh) subMeshes.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes[static_cast<size_t>(subMesh)].insert(subMeshes[static_cast<size_t>(subMesh)].end(), {a, b, c});
}

// Corners must go around the outline, in either direction, because both halves share the diagonal
// a-c. Each half is oriented on its own.
void MeshBuilder::Quad(int a, int b, int c, int d, int subMesh) {
    Triangle(a, b, c, subMesh);
    Triangle(a, c, d, subMesh);
}

void MeshBuilder::FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, Vector2 uvScale, int subMesh) {
    // UVs follow the real side lengths, so a texture keeps its density on quads of different size.
    // The far corner c gets (w, h), which is exact for rectangles.
    float w = glm::length(b - a) * uvScale.x, h = glm::length(d - a) * uvScale.y;
    // C++ does not fix the order in which these four Vertex calls run, so the storage order may
    // differ between compilers. The quad is right either way, since each index is passed in its
    // own corner's place.
    Quad(Vertex(a, n, {0, 0}), Vertex(b, n, {w, 0}), Vertex(c, n, {w, h}), Vertex(d, n, {0, h}), subMesh);
}

std::shared_ptr<Mesh> MeshBuilder::Build(const char* name, bool tangents) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUV(uvs);
    // The sub-mesh count has to be set before the loop assigns triangles to those slots.
    mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t i = 0; i < subMeshes.size(); ++i) mesh->SetTriangles(subMeshes[i], static_cast<int>(i), false);
    // Bounds and tangents come last because they are derived from the finished positions, normals,
    // UVs and triangles.
    mesh->RecalculateBounds();
    if (tangents) mesh->RecalculateTangents();
    return mesh;
}

namespace {

// Extrudes a cross-section (x, y) along z 0..1, one flat strip per edge; u runs along the section.
// Edges longer than `split` are cut into strips, so a copy bent over a twisting spline keeps its
// middle on the curve instead of sagging along one diagonal.
struct Section {
    Vector2 a, b;
    Vector3 normal;
};
// Edges do not share vertices with each other, even where they meet, so every edge keeps its own
// flat normal and corners stay sharp. Strips within one edge do share vertices. The edges need not
// be connected: u simply carries on from the summed lengths.
void Extrude(MeshBuilder& m, const std::vector<Section>& edges, int subMesh = 0, float split = 0.26f) {
    float u = 0;
    for (auto& e : edges) {
        float len = glm::length(e.b - e.a);
        // An edge of length 2 gives 2 / 0.26 = 7.69, so 8 strips of 0.25. The small subtraction
        // stops rounding noise from adding a strip when the length is an exact multiple of the
        // split, and the maximum keeps at least one strip for very short edges.
        int strips = std::max(1, static_cast<int>(std::ceil(len / split - 1e-3f)));
        int prev0 = m.Vertex({e.a.x, e.a.y, 0}, e.normal, {u, 0});
        int prev1 = m.Vertex({e.a.x, e.a.y, 1}, e.normal, {u, 1});
        for (int k = 1; k <= strips; ++k) {
            // Points are computed from the edge's start rather than added up step by step, so
            // rounding errors do not pile up and the last strip ends at e.b.
            Vector2 p = e.a + (e.b - e.a) * (static_cast<float>(k) / strips);
            float uk = u + len * static_cast<float>(k) / strips;
            int c0 = m.Vertex({p.x, p.y, 0}, e.normal, {uk, 0});
            int c1 = m.Vertex({p.x, p.y, 1}, e.normal, {uk, 1});
            m.Quad(prev0, c0, c1, prev1, subMesh);
            prev0 = c0, prev1 = c1;
        }
        u += len;
    }
}

// A closed box outline (x0..x1, y0..y1) as four outward strips.
std::vector<Section> BoxSection(float x0, float x1, float y0, float y1) {
    // The walk starts at the top left, so u runs from 0 to the width across the top face before
    // going down the right side. There are no end caps at z 0 and 1.
    return {{{x0, y1}, {x1, y1}, {0, 1, 0}},
            {{x1, y1}, {x1, y0}, {1, 0, 0}},
            {{x1, y0}, {x0, y0}, {0, -1, 0}},
            {{x0, y0}, {x0, y1}, {-1, 0, 0}}};
}

// A ring of `sides` strips around (0, cy) of radius r; inward normals when `inside`.
std::vector<Section> Circle(float r, float cy, int sides, bool inside) {
    std::vector<Section> out;
    for (int i = 0; i < sides; ++i) {
        // Starting at the bottom, so u = 0 is under the car.
        float a0 = -Mathf::PI / 2 + 2 * Mathf::PI * i / sides, a1 = -Mathf::PI / 2 + 2 * Mathf::PI * (i + 1) / sides;
        // The normal is taken at the middle of the strip, which makes the facet flat. With 8 sides
        // the first strip spans -90 to -45 degrees and faces -67.5.
        float am = (a0 + a1) / 2;
        Vector3 n(std::cos(am), std::sin(am), 0);
        out.push_back({{r * std::cos(a0), cy + r * std::sin(a0)}, {r * std::cos(a1), cy + r * std::sin(a1)}, inside ? -n : n});
    }
    return out;
}

}  // namespace

std::shared_ptr<Mesh> RoadSurface() {
    MeshBuilder m;
    Extrude(m, BoxSection(-1, 1, -0.4f, 0));
    return m.Build("RoadSurface");
}

std::shared_ptr<Mesh> RoadSides() {
    MeshBuilder m;
    // The two skirts are separate edges 1.18 high, so u on the left one starts at 1.18.
    Extrude(m, {{{1.f, -0.02f}, {1.f, -1.2f}, {1, 0, 0}}, {{-1.f, -1.2f}, {-1.f, -0.02f}, {-1, 0, 0}}});
    return m.Build("RoadSides");
}

std::shared_ptr<Mesh> RoadEdge() {
    MeshBuilder m;
    // The slopes run 0.1 across and 0.12 up, and (-0.12, 0.1) normalised is about (-0.77, 0.64).
    // The kerb has no underside.
    Extrude(m, {{{-0.5f, 0}, {-0.4f, 0.12f}, {-0.77f, 0.64f, 0}},
                {{-0.4f, 0.12f}, {0.4f, 0.12f}, {0, 1, 0}},
                {{0.4f, 0.12f}, {0.5f, 0}, {0.77f, 0.64f, 0}}});
    return m.Build("RoadEdge");
}

// The vertex numbers in the table are a fixed layout: the nine faces use every index from 0 to 35
// exactly once, so changing a number means moving another to match. Walls stand on both sides at x
// 0.95 to 1, with skirts at 0.99 below them.
std::shared_ptr<Mesh> AsphaltWall() {
    // Nine vertical faces; each is (bottom, top) at its start z and (bottom, top) at its end z.
    struct Face {
        int b0, t0, b1, t1;
        float x, z0, z1, yBottom, yTop, nx;
    };
    const float skirtTop = -0.02f, base = -0.4f, top = 1.f;
    const Face faces[9] = {
        {0, 3, 1, 2, -0.99f, 0.5f, 1.f, base, skirtTop, -1},    // left skirt, second half
        {5, 4, 7, 6, -0.95f, 0.f, 0.5f, 0.f, top, 1},           // left wall, inner face
        {9, 8, 11, 10, -0.95f, 0.5f, 1.f, 0.f, top, 1},
        {13, 12, 15, 14, -1.f, 0.f, 1.f, 0.f, top, -1},         // left wall, outer face
        {16, 17, 20, 19, 0.99f, 0.f, 1.f, base, skirtTop, 1},   // right skirt
        {21, 18, 22, 23, 0.95f, 0.f, 0.5f, 0.f, top, -1},       // right wall, inner face
        {24, 25, 26, 27, 0.95f, 0.5f, 1.f, 0.f, top, -1},
        {28, 29, 30, 31, 1.f, 0.f, 1.f, 0.f, top, 1},           // right wall, outer face
        {35, 34, 32, 33, -0.99f, 0.f, 0.5f, base, skirtTop, -1}, // left skirt, first half
    };
    std::vector<Vector3> v(36), n(36);
    std::vector<Vector2> uv(36);
    std::vector<int> tris;
    for (const Face& f : faces) {
        Vector3 normal(f.nx, 0, 0);
        v[f.b0] = {f.x, f.yBottom, f.z0}, v[f.t0] = {f.x, f.yTop, f.z0};
        v[f.b1] = {f.x, f.yBottom, f.z1}, v[f.t1] = {f.x, f.yTop, f.z1};
        // UVs are the position itself (y, z), so texture density matches between the low skirts
        // and the tall walls. The positions must be written first.
        for (int i : {f.b0, f.t0, f.b1, f.t1}) n[i] = normal, uv[i] = {v[i].y, v[i].z};
        // Front faces have (b - a) x (c - a) along their normal.
        Vector3 e1 = v[f.t0] - v[f.b0], e2 = v[f.t1] - v[f.b0];
        // For the inner left face e1 is (0, 1, 0) and e2 is (0, 1, 0.5), whose cross product (0.5,
        // 0, 0) agrees with its +x normal, so the order b0, t0, t1 stays. Faces looking towards -x
        // take the reversed order.
        if (glm::dot(glm::cross(e1, e2), normal) > 0) tris.insert(tris.end(), {f.b0, f.t0, f.t1, f.b0, f.t1, f.b1});
        else tris.insert(tris.end(), {f.b0, f.t1, f.t0, f.b0, f.b1, f.t1});
    }
    // Wall tops over the top vertices of the inner and outer faces.
    auto cap = [&](int a, int b, int c) {
        // The caps add triangles but no vertices, which keeps the count at 36. They therefore
        // carry the sideways normals of the wall faces, and the up vector is used just to choose
        // the winding.
        Vector3 e1 = v[b] - v[a], e2 = v[c] - v[a];
        if (glm::dot(glm::cross(e1, e2), Vector3(0, 1, 0)) > 0) tris.insert(tris.end(), {a, b, c});
        else tris.insert(tris.end(), {a, c, b});
    };
    // Outer top at z 0 and 1, inner tops at z 0, 0.5 and 1.
    cap(12, 4, 6), cap(12, 6, 14), cap(14, 6, 10);
    // The inner face has an extra vertex at z 0.5 and the outer face does not, so each top needs
    // three triangles instead of two.
    cap(29, 18, 23), cap(29, 23, 31), cap(31, 23, 27);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "AsphaltWall";
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUV(uv);
    mesh->SetTriangles(tris);
    mesh->RecalculateTangents();
    return mesh;
}

std::shared_ptr<Mesh> FencePanel() {
    MeshBuilder m;
    Extrude(m, BoxSection(-0.05f, 0.05f, 0, 1.2f));
    return m.Build("FencePanel");
}

std::shared_ptr<Mesh> FenceBar() {
    MeshBuilder m;
    // The bar spans y 1.17 to 1.33, so its lower part sinks into the panel, which ends at 1.2, and
    // no gap shows between them.
    Extrude(m, Circle(0.08f, 1.25f, 8, false));
    return m.Build("FenceBar");
}

std::shared_ptr<Mesh> FenceCollider() {
    MeshBuilder m;
    // Wider and taller than panel and bar together: 1.5 clears the bar's top at 1.33. Tangents are
    // skipped because this strip is not drawn.
    Extrude(m, BoxSection(-0.1f, 0.1f, 0, 1.5f));
    return m.Build("FenceCollider", false);
}

std::shared_ptr<Mesh> MetalTrack() {
    MeshBuilder m;
    // A closed outline, walked from the left rim over the plate and back underneath. The inner
    // slopes drop 0.35 over 0.05, so their normal is about (1, 0.14), given here as 0.15 and
    // normalised in Vertex.
    Extrude(m, {{{-1.1f, 0.35f}, {-1.f, 0.35f}, {0, 1, 0}},
                {{-1.f, 0.35f}, {-0.95f, 0}, {1, 0.15f, 0}},
                {{-0.95f, 0}, {0.95f, 0}, {0, 1, 0}},
                {{0.95f, 0}, {1.f, 0.35f}, {-1, 0.15f, 0}},
                {{1.f, 0.35f}, {1.1f, 0.35f}, {0, 1, 0}},
                {{1.1f, 0.35f}, {1.1f, -0.3f}, {1, 0, 0}},
                {{1.1f, -0.3f}, {-1.1f, -0.3f}, {0, -1, 0}},
                {{-1.1f, -0.3f}, {-1.1f, 0.35f}, {-1, 0, 0}}});
    return m.Build("MetalTrack");
}

std::shared_ptr<Mesh> Gutter() {
    MeshBuilder m;
    std::vector<Section> s;
    const int steps = 8;
    // Flat floor between curved sides rising to 0.8 at the edges.
    std::vector<Vector2> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = Mathf::PI / 2 * i / steps;  // left side, from the rim down to the floor
        // A quarter ellipse: vertical at the rim (-1, 0.8), level where it meets the floor at
        // (-0.6, 0). Halfway, at 45 degrees, it passes (-0.88, 0.23).
        pts.push_back({-1.f + 0.4f * (1 - std::cos(a)), 0.8f * (1 - std::sin(a))});
    }
    // Mirrors the nine left points in reverse order, so the path continues left to right. The step
    // from (-0.6, 0) to (0.6, 0) becomes the flat floor.
    for (int i = steps; i >= 0; --i) pts.push_back({-pts[static_cast<size_t>(i)].x, pts[static_cast<size_t>(i)].y});
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector2 d = pts[i + 1] - pts[i];
        // A zero-length step has no direction, and normalising it would give NaN normals.
        if (glm::length(d) < 1e-5f) continue;
        // Turns the step a quarter left. Since the path runs towards +x, the result points up into
        // the gutter.
        Vector3 n = glm::normalize(Vector3(-d.y, d.x, 0));
        if (n.y < 0) n = -n;
        s.push_back({pts[i], pts[i + 1], n});
    }
    // The last three edges form the outside and the underside, joining both rims at y 0.8.
    s.push_back({{1.f, 0.8f}, {1.1f, -0.2f}, {1, 0, 0}});
    s.push_back({{1.1f, -0.2f}, {-1.1f, -0.2f}, {0, -1, 0}});
    s.push_back({{-1.1f, -0.2f}, {-1.f, 0.8f}, {-1, 0, 0}});
    Extrude(m, s);
    return m.Build("Gutter");
}

std::shared_ptr<Mesh> DottedSurface() {
    MeshBuilder m;
    Extrude(m, BoxSection(-1, 1, -0.15f, 0));
    return m.Build("DottedSurface");
}

std::shared_ptr<Mesh> DottedBar() {
    MeshBuilder m;
    // Centred on x 0 and spanning y 0.15 to 0.45, so it floats above the surface level.
    Extrude(m, Circle(0.15f, 0.3f, 10, false));
    return m.Build("DottedBar");
}

std::shared_ptr<Mesh> TubeSurface() {
    MeshBuilder m;
    // A side is 2 x sin(7.5 degrees) = 0.261 long, just over the 0.26 split, so Extrude cuts each
    // of the 24 sides into two strips.
    Extrude(m, Circle(1, 1, 24, true));
    return m.Build("TubeSurface");
}

std::shared_ptr<Mesh> TubeRing() {
    MeshBuilder m;
    // Built by hand because Extrude spans the whole of z 0 to 1. Radius 1.12 makes the ring stand
    // out from the shell at 1.06.
    auto outer = Circle(1.12f, 1, 24, false);
    for (auto& e : outer) {
        int a0 = m.Vertex({e.a.x, e.a.y, 0.4f}, e.normal, {0, 0}), b0 = m.Vertex({e.b.x, e.b.y, 0.4f}, e.normal, {1, 0});
        int b1 = m.Vertex({e.b.x, e.b.y, 0.6f}, e.normal, {1, 1}), a1 = m.Vertex({e.a.x, e.a.y, 0.6f}, e.normal, {0, 1});
        m.Quad(a0, b0, b1, a1);
    }
    // The sample spans z 0..1 so the ring sits in the middle of its copy.
    m.vertices.push_back({0, 1, 0});
    // The two axis points belong to no triangle. They bypass Vertex, so a normal and a UV must be
    // added for each, or the three lists would differ in length.
    m.normals.push_back({0, 0, -1});
    m.uvs.push_back({0, 0});
    m.vertices.push_back({0, 1, 1});
    m.normals.push_back({0, 0, 1});
    m.uvs.push_back({0, 1});
    return m.Build("TubeRing");
}

std::shared_ptr<Mesh> TubeShell() {
    MeshBuilder m;
    Extrude(m, Circle(1.06f, 1, 24, false));
    return m.Build("TubeShell");
}

std::shared_ptr<Mesh> TargetPlatform() {
    MeshBuilder m;
    // 0: deck, 1: rim (sides), 2: inner target ring, 3: outer target ring, both just above the deck.
    m.FlatQuad({-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 1}, {-0.5f, 0, 1}, {0, 1, 0}, {1, 1}, 0);
    // Four walls go into sub-mesh 1 so that they can have their own material. The underside stays
    // open.
    m.FlatQuad({0.5f, 0, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.5f, 1}, {0.5f, 0, 1}, {1, 0, 0}, {1, 1}, 1);
    m.FlatQuad({-0.5f, -0.5f, 0}, {-0.5f, 0, 0}, {-0.5f, 0, 1}, {-0.5f, -0.5f, 1}, {-1, 0, 0}, {1, 1}, 1);
    m.FlatQuad({-0.5f, 0, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, -1}, {1, 1}, 1);
    m.FlatQuad({0.5f, 0, 1}, {0.5f, -0.5f, 1}, {-0.5f, -0.5f, 1}, {-0.5f, 0, 1}, {0, 0, 1}, {1, 1}, 1);
    auto ring = [&](float r0, float r1, int sub) {
        const int seg = 32;
        for (int i = 0; i < seg; ++i) {
            float a0 = 2 * Mathf::PI * i / seg, a1 = 2 * Mathf::PI * (i + 1) / seg;
            // The 0.01 lift keeps the rings from flickering against the deck at the same height.
            // They are centred at z 0.5, so the largest radius, 0.35, reaches z 0.15 to 0.85 and
            // stays on the deck.
            auto at = [&](float r, float a) { return Vector3(r * std::cos(a), 0.01f, 0.5f + r * std::sin(a)); };
            Vector3 up(0, 1, 0);
            m.Quad(m.Vertex(at(r0, a0), up, {0, 0}), m.Vertex(at(r1, a0), up, {1, 0}), m.Vertex(at(r1, a1), up, {1, 1}),
                   m.Vertex(at(r0, a1), up, {0, 1}), sub);
        }
    };
    ring(0.05f, 0.15f, 2);
    ring(0.25f, 0.35f, 3);
    return m.Build("TargetPlatform");
}

std::shared_ptr<Mesh> PlatformDeck() {
    MeshBuilder m;
    // Top and both z ends only: the deck is open at x -0.5 and 0.5 and below.
    m.FlatQuad({-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 1}, {-0.5f, 0, 1}, {0, 1, 0});
    m.FlatQuad({-0.5f, 0, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, -1});
    m.FlatQuad({0.5f, 0, 1}, {0.5f, -0.5f, 1}, {-0.5f, -0.5f, 1}, {-0.5f, 0, 1}, {0, 0, 1});
    return m.Build("PlatformDeck");
}

std::shared_ptr<Mesh> PlatformSide() {
    MeshBuilder m;
    // The block reaches 0.6 above deck level and, being an extrusion, is open at both z ends.
    Extrude(m, BoxSection(-0.5f, 0.5f, -0.5f, 0.6f));
    return m.Build("PlatformSide");
}

std::shared_ptr<Mesh> Box() {
    MeshBuilder m;
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        // The up vector must not be parallel to the normal, or the cross product below would be
        // zero and the face would collapse. The top and bottom faces therefore use z.
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 right = glm::cross(up, n);
        // Goes out along the normal and sideways by one, then halves. For n = (0, 0, 1),
        // corner(-1, -1) is (-0.5, -0.5, 0.5).
        auto corner = [&](float r, float u) { return (n + right * r + up * u) * 0.5f; };
        m.Quad(m.Vertex(corner(-1, -1), n, {0, 0}), m.Vertex(corner(-1, 1), n, {0, 1}),
               m.Vertex(corner(1, 1), n, {1, 1}), m.Vertex(corner(1, -1), n, {1, 0}));
    }
    return m.Build("Box");
}

std::shared_ptr<Mesh> Ground(float size) {
    MeshBuilder m;
    float h = size / 2;
    // The UV scale repeats the texture every 10 units, so a ground of 1200 shows 120 repeats per
    // side.
    m.FlatQuad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0}, {0.1f, 0.1f});
    return m.Build("Ground");
}

namespace {
// The callback receives UVs in 0 to 1 and returns the mix. It is a plain function pointer, so
// lambdas passed here cannot capture anything.
std::shared_ptr<Texture2D> MaskOf(const char* name, int size, float (*fn)(float, float)) {
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = name;
    std::vector<Color32> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres. At size 32, pixels 15 and 16 give 0.484 and 0.516, so a
            // threshold at 0.5 falls cleanly between them.
            float v = fn((x + 0.5f) / size, (y + 0.5f) / size);
            // Clamping comes before the cast because an out-of-range float cannot be converted to
            // a byte. Adding 0.5 rounds to the nearest value.
            auto b = static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f);
            px[static_cast<size_t>(y) * size + x] = Color32(b, b, b, 255);
        }
    t->SetPixels32(px);
    return t;
}
}  // namespace

std::shared_ptr<Texture2D> StripeMask() {
    return MaskOf("StripeMask", 32, [](float, float v) { return v < 0.5f ? 0.f : 1.f; });
}

std::shared_ptr<Texture2D> DotMask() {
    return MaskOf("DotMask", 32, [](float u, float v) {
        float du = u - 0.5f, dv = v - 0.5f;
        // 0.09 is 0.3 squared, which avoids a square root. The dot has radius 0.3 and leaves a
        // border of 0.2, so tiled dots do not touch.
        return du * du + dv * dv < 0.09f ? 1.f : 0.f;
    });
}

std::shared_ptr<Texture2D> CheckerMask() {
    // One when exactly one coordinate is in its lower half, which gives two opposite quarters per
    // tile.
    return MaskOf("CheckerMask", 32, [](float u, float v) { return (u < 0.5f) != (v < 0.5f) ? 1.f : 0.f; });
}

std::shared_ptr<Texture2D> BumpMap() {
    const int size = 32;
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = "BumpMap";
    std::vector<Color32> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Without the half-pixel offset, x = 32 would equal x = 0, so one full wave fits the
            // texture and it tiles without a seam.
            float a = 2 * Mathf::PI * x / size, b = 2 * Mathf::PI * y / size;
            Vector3 n = glm::normalize(Vector3(0.3f * std::cos(a), 0.3f * std::cos(b), 1.f));
            // Packs -1..1 into 0..1. The first pixel's normal, about (0.28, 0.28, 0.92), is stored
            // as (0.64, 0.64, 0.96).
            px[static_cast<size_t>(y) * size + x] = Color32(Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1));
        }
    t->SetPixels32(px);
    return t;
}

}  // namespace content::trackmeshes

/*
 * Builds ring walls, floors and rows of bars from radii and counts, and lays spline points along a
 * spiral. The mesh builders gather their streams in a Part, where added geometry has its indices
 * shifted past the vertices already there. MeshGen turns four such parts into four submeshes,
 * while CrowdPP spreads copies of one bar over a half circle. Their OnValidate methods build a new
 * mesh each time and put it on the owner's MeshFilter, which is added if absent.
 */
#include "game/modes/trackpieces/ArenaGenerators.hpp"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace {
using eng::Mesh;
using eng::Vector2;
using eng::Vector3;

// Streams gathered before they go into a mesh.
struct Part {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;

    void Append(const Mesh& m, const eng::Matrix4x4& xf) {
        int base = static_cast<int>(v.size());
        // Normals need the inverse transpose: the bars are scaled unevenly, and the plain matrix
        // would tilt their normals off the surface.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
        for (int i = 0; i < m.vertexCount(); ++i) {
            v.push_back(Vector3(xf * eng::Vector4(m.vertices()[i], 1.f)));
            // A mesh with fewer normals or UVs than vertices gets up normals and zero UVs, which
            // keeps the three streams equally long.
            n.push_back(i < static_cast<int>(m.normals().size()) ? glm::normalize(nm * m.normals()[i]) : Vector3(0, 1, 0));
            uv.push_back(i < static_cast<int>(m.uv().size()) ? m.uv()[i] : Vector2(0.f));
        }
        for (int t : m.triangles()) tris.push_back(t + base);
    }
};

Part ToPart(const Mesh& m) {
    Part p;
    p.Append(m, eng::Matrix4x4(1.f));
    return p;
}

// Flat annulus of s segments at -0.02; UV = (x, z).
void Annulus(Part& out, float inner, float outer, int s) {
    if (s < 3) return;
    int base = static_cast<int>(out.v.size());
    for (int i = 0; i < s; ++i) {
        float a = 2 * eng::Mathf::PI * i / s;
        for (float r : {inner, outer}) {
            Vector3 p(r * std::cos(a), -0.02f, r * std::sin(a));
            out.v.push_back(p);
            out.n.push_back({0, 1, 0});
            out.uv.push_back({p.x, p.z});
        }
    }
    for (int i = 0; i < s; ++i) {
        // Each step holds an inner and an outer vertex. The modulo closes the circle: with s = 4,
        // step 3 starts at base + 6 and joins back to base + 0.
        int a0 = base + 2 * i, b0 = a0 + 1, a1 = base + 2 * ((i + 1) % s), b1 = a1 + 1;
        // Facing up: (b - a) x (c - a) points along +y.
        out.tris.insert(out.tris.end(), {a0, a1, b1, a0, b1, b0});
    }
}

// A raised ring band from radius p to p + w, from y0 to y1, s segments.
void Ring(Part& out, float p, float w, int s, float y0, float y1) {
    if (s < 3) return;
    int base = static_cast<int>(out.v.size());
    for (int i = 0; i < s; ++i) {
        float a = 2 * eng::Mathf::PI * i / s;
        float c = std::cos(a), sn = std::sin(a);
        // The order is inner top, outer top, inner bottom, outer bottom; the index offsets 0 to 3
        // below depend on it. No underside is built.
        for (auto [r, y] : {std::pair{p, y1}, std::pair{p + w, y1}, std::pair{p, y0}, std::pair{p + w, y0}}) {
            out.v.push_back({r * c, y, r * sn});
            out.n.push_back({0, 1, 0});
            out.uv.push_back({r * c, r * sn});
        }
    }
    for (int i = 0; i < s; ++i) {
        int k0 = base + 4 * i, k1 = base + 4 * ((i + 1) % s);
        // top (inner top 0, outer top 1), outer wall (1, 3), inner wall (0, 2)
        out.tris.insert(out.tris.end(), {k0, k1, k1 + 1, k0, k1 + 1, k0 + 1});
        out.tris.insert(out.tris.end(), {k0 + 1, k1 + 1, k1 + 3, k0 + 1, k1 + 3, k0 + 3});
        out.tris.insert(out.tris.end(), {k0 + 2, k1 + 2, k1, k0 + 2, k1, k0});
    }
}

// Each part becomes the submesh of the same position, so the order of the parts decides which
// material slot they use. The vertices are shared, hence the shift of every index by the part's
// base.
std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts, const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::vector<int>> subs;
    for (const Part& p : parts) {
        int base = static_cast<int>(v.size());
        v.insert(v.end(), p.v.begin(), p.v.end());
        n.insert(n.end(), p.n.begin(), p.n.end());
        uv.insert(uv.end(), p.uv.begin(), p.uv.end());
        subs.emplace_back();
        for (int t : p.tris) subs.back().push_back(t + base);
    }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUV(std::move(uv));
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    for (size_t i = 0; i < subs.size(); ++i) mesh->SetTriangles(std::move(subs[i]), static_cast<int>(i), false);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void SetOnFilter(eng::Behaviour& owner, std::shared_ptr<Mesh> mesh) {
    auto* filter = owner.GetComponent<eng::MeshFilter>();
    if (!filter) filter = owner.sceneObject().AddComponent<eng::MeshFilter>();
    filter->sharedMesh = std::move(mesh);
}

}  // namespace

namespace ArenaMeshes {
// Adds n copies to what out already holds; zero or fewer leaves it untouched. The step is the arc
// divided by n, so four bars stand at 0, 90, 180 and 270 degrees on a full circle, but at 0, 45,
// 90 and 135 on a half one, short of its far end.
void AppendBars(Mesh& out, const Mesh& bar, int n, bool fullCircle, float radius, float length, float width, float height,
                float y) {
    if (n <= 0) return;
    Part p = ToPart(out);
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) / n * (fullCircle ? 360.f : 180.f) * eng::Mathf::Deg2Rad;
        Vector3 dir(std::cos(a), 0, std::sin(a));
        // The centre lies half a length beyond the radius: radius 10 and length 4 put it at 12, so
        // a centred bar of unit length reaches from 10 to 14.
        Vector3 pos = dir * (length / 2 + radius);
        pos.y = y;
        // Applied right to left: scaled first, while length still runs along the bar's own z axis,
        // then turned to face outwards, then moved.
        eng::Matrix4x4 xf = glm::translate(eng::Matrix4x4(1.f), pos) * glm::mat4_cast(eng::Quat::LookRotation(dir)) *
                            glm::scale(eng::Matrix4x4(1.f), Vector3(width, height, length));
        p.Append(bar, xf);
    }
    out.Clear();
    out.SetVertices(p.v);
    out.SetNormals(p.n);
    out.SetUV(p.uv);
    out.SetTriangles(p.tris);
}
}  // namespace ArenaMeshes

std::shared_ptr<Mesh> MeshGen::BuildMesh() const {
    const float r[8] = {r1, r2, r3, r4, r5, r6, r7, r8};
    const int s[8] = {s1, s2, s3, s4, s5, s6, s7, s8};
    const int b[7] = {b1, b2, b3, b4, b5, b6, b7};
    auto doubleRing = [&](Part& out, int i, int j) {  // radii r[i] < r[j]
        float p = r[i], q = r[j];
        Ring(out, p, width, s[i], 0.f, height);
        Ring(out, q - width, width, s[j], 0.f, height);
        if (sampleBarMesh) {
            Mesh bars;
            // The bars run from the middle of one band to the middle of the other, so their ends
            // are hidden in the walls. With radii 10 and 14 and width 0.5 they start at 10.25 and
            // are 3.5 long, ending at 13.75.
            ArenaMeshes::AppendBars(bars, *sampleBarMesh, b[i], true, p + width / 2, q - width - p, bar, bar, height / 2);
            Part bp = ToPart(bars);
            int base = static_cast<int>(out.v.size());
            out.v.insert(out.v.end(), bp.v.begin(), bp.v.end());
            out.n.insert(out.n.end(), bp.n.begin(), bp.n.end());
            out.uv.insert(out.uv.end(), bp.uv.begin(), bp.uv.end());
            for (int t : bp.tris) out.tris.push_back(t + base);
        }
    };
    std::vector<Part> groups(4);
    // Groups 0 and 2 cover the pairs r1-r2, r3-r4, r5-r6 and r7-r8; groups 1 and 3 cover the gaps
    // between them. At a shared radius such as r2, one band lies inside it and the other outside,
    // so they do not overlap.
    for (int k = 0; k < 8; k += 2) doubleRing(groups[0], k, k + 1);
    for (int k = 1; k < 7; k += 2) doubleRing(groups[1], k, k + 1);
    for (int k = 0; k < 8; k += 2) Annulus(groups[2], r[k], r[k + 1], s[k + 1]);
    for (int k = 1; k < 7; k += 2) Annulus(groups[3], r[k], r[k + 1], s[k + 1]);
    return Merge(groups, "MeshGen");
}

void MeshGen::OnValidate() { SetOnFilter(*this, BuildMesh()); }

std::shared_ptr<Mesh> CrowdPP::BuildMesh() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "CrowdPP";
    // The empty mesh is still returned, and OnValidate puts it on the filter in place of an older
    // one.
    if (!sampleBarMesh) {
        eng::LogWarning("CrowdPP " + sceneObject().name + ": no bar mesh");
        return mesh;
    }
    ArenaMeshes::AppendBars(*mesh, *sampleBarMesh, segment, false, radius, length, width, height, -height);
    mesh->RecalculateBounds();
    return mesh;
}

void CrowdPP::OnValidate() { SetOnFilter(*this, BuildMesh()); }

void TrackSplineComputerSpiral::OnValidate() {
    eng::SplineComputer* computer = splineComputer.Get();
    if (!computer) return;
    std::vector<eng::SplinePoint> points = computer->spline.points();
    const eng::Transform& t = transform();
    for (size_t k = 0; k < points.size(); ++k) {
        // The number of points stays as it is; each only gets a new place. With startAngle 0,
        // deltaAngle 30 and heightFallOff 2, point 3 sits at 90 degrees, local (0, radius, 6), so
        // the spiral winds around the local z axis.
        float a = (startAngle + static_cast<float>(k) * deltaAngle) * eng::Mathf::Deg2Rad;
        points[k].position =
            t.TransformPoint({std::cos(a) * radius, std::sin(a) * radius, static_cast<float>(k) * heightFallOff});
        // Points from the curve towards the spiral's axis.
        points[k].normal = t.TransformDirection({-std::cos(a), -std::sin(a), 0.f});
    }
    computer->spline.SetPoints(std::move(points));
}

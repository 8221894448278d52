/*
 * Builds the low-poly meshes of cars and wheels and places them in the scene. The shape functions
 * feed quads to a Builder, which gives each quad its own four vertices so that edges stay sharp,
 * then turns the lists into a Mesh. Shapes are one unit in size, and Part stretches them through
 * the local scale. Box hands out one shared mesh, while the other shapes are built anew at each
 * call.
 */
#include "content/vehicle/VehicleMeshes.hpp"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace content::vehiclemeshes {
namespace {
using eng::Vector3;

// Good for one mesh: Build moves the lists out, so the next shape needs a new Builder.
struct Builder {
    std::vector<Vector3> vertices, normals;
    std::vector<eng::Vector2> uvs;
    std::vector<int> triangles;

    // A flat face of four corners; wound to face its normal.
    void Face(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        Vector3 n = glm::normalize(glm::cross(b - a, c - a) + glm::cross(c - a, d - a));
        Face(a, b, c, d, n);
    }
    void Face(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        int i = static_cast<int>(vertices.size());
        for (Vector3 p : {a, b, c, d}) {
            vertices.push_back(p);
            normals.push_back(n);
        }
        uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        Triangle(i, i + 1, i + 2, n);
        Triangle(i, i + 2, i + 3, n);
    }
    // Swaps two corners when the winding disagrees with outward, so a quad's corners may be listed
    // in either direction. A triangle without area gives a zero cross product and stays as it is.
    void Triangle(int a, int b, int c, Vector3 outward) {
        Vector3 facing = glm::cross(vertices[size_t(b)] - vertices[size_t(a)], vertices[size_t(c)] - vertices[size_t(a)]);
        if (glm::dot(facing, outward) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    std::shared_ptr<eng::Mesh> Build(const char* name) {
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uvs));
        mesh->SetTriangles(std::move(triangles));
        mesh->RecalculateBounds();
        return mesh;
    }
};

// Eight corners: bottom (y0) and top (y1) rectangles, each given by half width and z range.
std::shared_ptr<eng::Mesh> Frustum(const char* name, float bw, float bz0, float bz1, float tw, float tz0, float tz1) {
    Builder b;
    Vector3 p[8] = {{-bw, 0, bz0}, {bw, 0, bz0}, {bw, 0, bz1}, {-bw, 0, bz1},
                    {-tw, 1, tz0}, {tw, 1, tz0}, {tw, 1, tz1}, {-tw, 1, tz1}};
    Vector3 centre(0, 0.5f, (bz0 + bz1 + tz0 + tz1) / 4);
    auto face = [&](int a, int c, int d, int e) {
        Vector3 n = glm::normalize(glm::cross(p[c] - p[a], p[d] - p[a]));
        // The midpoint of diagonal a-d, seen from the centre, shows which way is out. For the unit
        // box the top's cross product is (0, -1, 0) and the offset (0, 0.5, 0), so the dot is -0.5
        // and the normal flips to point up.
        if (glm::dot(n, (p[a] + p[d]) * 0.5f - centre) < 0) n = -n;
        b.Face(p[a], p[c], p[d], p[e], n);
    };
    face(0, 1, 2, 3);  // bottom
    face(4, 5, 6, 7);  // top
    face(0, 1, 5, 4);  // back
    face(3, 2, 6, 7);  // front
    face(0, 3, 7, 4);  // left
    face(1, 2, 6, 5);  // right
    return b.Build(name);
}
}  // namespace

// Made on the first call and shared from then on, so changing the mesh changes every part that
// uses it.
std::shared_ptr<eng::Mesh> Box() {
    static std::shared_ptr<eng::Mesh> box;
    if (!box) {
        box = Frustum("Car Box", 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f);
        std::vector<Vector3> v = box->vertices();
        for (auto& p : v) p.y -= 0.5f;
        box->SetVertices(std::move(v));
        // Build measured the bounds before the shift down by half a unit.
        box->RecalculateBounds();
    }
    return box;
}

// A topLength of 0.6 with a topShift of 0.1 puts the top between z -0.4 and 0.2. Both top sizes
// must be above zero, since a face without area has no normal.
std::shared_ptr<eng::Mesh> Cabin(float topWidth, float topLength, float topShift) {
    return Frustum("Car Cabin", 0.5f, -0.5f, 0.5f, topWidth * 0.5f, -topLength * 0.5f - topShift,
                   topLength * 0.5f - topShift);
}

// Needs at least 3 sides. Each side adds 12 vertices, so 8 sides give 96.
std::shared_ptr<eng::Mesh> Cylinder(int sides) {
    Builder b;
    const float pi = 3.14159265f;
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * pi * float(i) / float(sides), a1 = 2 * pi * float(i + 1) / float(sides);
        Vector3 r0(0, std::cos(a0) * 0.5f, std::sin(a0) * 0.5f), r1(0, std::cos(a1) * 0.5f, std::sin(a1) * 0.5f);
        Vector3 l(-0.5f, 0, 0), r(0.5f, 0, 0);
        Vector3 n = glm::normalize(r0 + r1);
        b.Face(l + r0, r + r0, r + r1, l + r1, n);
        // The caps as thin fans: a quad with two corners on the axis.
        b.Face(r, r + r0, r + r1, r, Vector3(1, 0, 0));
        b.Face(l, l + r1, l + r0, l, Vector3(-1, 0, 0));
    }
    return b.Build("Wheel Cylinder");
}

std::shared_ptr<eng::Mesh> Quad() {
    Builder b;
    b.Face({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return b.Build("Car Quad");
}

std::shared_ptr<eng::Material> Paint(const std::string& name, eng::Color colour) {
    auto m = std::make_shared<eng::Material>("Standard");
    m->name = name;
    m->SetColor(colour);
    return m;
}

// Scale sizes the unit meshes: a Cylinder scaled by 0.68 in y and z gets a radius of 0.34.
eng::SceneObject* Part(const char* name, eng::Transform& parent, std::shared_ptr<eng::Mesh> mesh,
                       std::shared_ptr<eng::Material> material, eng::Vector3 position, eng::Vector3 scale,
                       eng::Quaternion rotation) {
    auto* o = eng::SceneObject::Create(name, &parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalRotation(rotation);
    o->transform().SetLocalScale(scale);
    o->AddComponent<eng::MeshFilter>()->sharedMesh = std::move(mesh);
    o->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

}  // namespace content::vehiclemeshes

/*
 * Builds scene objects for rendering tests and returns raw pointers to the components a test will
 * adjust. The objects are created through SceneObject, so a runtime must exist before a camera or
 * quad is made.
 */
#pragma once
// Small scenes for the rendering tests: a camera and cube-ish renderers.
#include <memory>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace eng::test {

// A unit quad facing -z (towards a camera looking along +z).
inline std::shared_ptr<Mesh> QuadMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    // Corners run clockwise from the lower left as seen from -z, and the two triangles below keep
    // that winding, sharing the diagonal from 0 to 2.
    m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    m->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    // Needs both the positions and the triangles, so it comes last.
    m->RecalculateNormals();
    return m;
}

inline Camera* MakeCamera(const std::string& name = "Main Camera", Vector3 position = {0, 0, -10}) {
    auto* o = SceneObject::Create(name);
    o->tag = "MainCamera";
    o->transform().SetPosition(position);
    return o->AddComponent<Camera>();
}

inline MeshRenderer* MakeQuad(const std::string& name, Vector3 position, std::shared_ptr<Material> material = nullptr,
                              int layer = 0) {
    auto* o = SceneObject::Create(name);
    o->layer = layer;
    o->transform().SetPosition(position);
    o->AddComponent<MeshFilter>()->sharedMesh = QuadMesh();
    auto* r = o->AddComponent<MeshRenderer>();
    // Without a material each quad gets a new one, so changing it cannot affect another quad.
    r->SetSharedMaterial(material ? material : std::make_shared<Material>("Standard"));
    return r;
}

}  // namespace eng::test

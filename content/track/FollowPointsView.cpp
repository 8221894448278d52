/*
 * Shows the follow points in the world as a flat ribbon, switched from a checkbox in the debug
 * panel. While enabled, the component keeps a callback in the panel; the checkbox goes through
 * SetShown, which builds the ribbon on first use and afterwards just switches its object on or
 * off.
 */
#include "content/track/FollowPointsView.hpp"

#include <memory>

#include "engine/core/Transform.hpp"
#include "engine/debug/DebugGui.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace content {
using namespace eng;

// Does nothing once the line exists, so points has to be filled before the first SetShown; later
// changes to it are not drawn.
void FollowPointsView::MakeLine() {
    if (line_) return;
    auto* o = SceneObject::Create("Follow line", &transform());
    o->layer = sceneObject().layer;
    // A ribbon 0.15 m wide, 0.1 m over the road, facing the road's up.
    std::vector<Vector3> v;
    std::vector<int> tris;
    for (size_t i = 0; i < points.size(); ++i) {
        const FollowPoint& p = points[i];
        Vector3 up = p.rotation * Vector3(0, 1, 0), right = p.rotation * Vector3(1, 0, 0);
        Vector3 c = p.position + up * 0.1f;
        v.push_back(c - right * 0.075f);
        v.push_back(c + right * 0.075f);
        if (i == 0) continue;
        // Two vertices per point, left then right: at i = 1, a is 0, and the quad becomes
        // triangles 0-2-3 and 0-3-1.
        int a = static_cast<int>(2 * i - 2);
        tris.insert(tris.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Follow line";
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tris));
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto material = std::make_shared<Material>("Unlit/DoubleSided");
    material->SetColor(Color(1.f, 0.9f, 0.1f, 1.f));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    o->SetActive(shown);
    line_ = Ref<SceneObject>(o);
}

void FollowPointsView::SetShown(bool value) {
    shown = value;
    MakeLine();
    if (line_) line_->SetActive(shown);
}

void FollowPointsView::OnEnable() {
    token_ = DebugPanel::Get().Add(
        [this](DebugGui& gui) {
            if (gui.BeginWindow("Track")) {
                bool value = shown;
                if (gui.Checkbox("Follow points", value)) SetShown(value);
            }
            gui.EndWindow();
        },
        Ref<Behaviour>(this));
}

void FollowPointsView::OnDisable() {
    if (token_) DebugPanel::Get().Remove(token_);
    // Zeroed so that a second disable removes nothing.
    token_ = 0;
}

}  // namespace content

/*
 * Rewrites the v coordinates of a spline mesh ring by ring and pushes colours, tilings and copy
 * counts to the object's first three children. ModifyMesh changes the generated mesh only; it
 * relies on the vertices lying in consecutive blocks, one per copy of the channel's sample mesh.
 * OnValidate sets the material overrides first, then the channels, and rebuilds each child last so
 * that its mesh is generated from the new values.
 */
#include "game/modes/trackpieces/TrackTubeRingMeshModifier.hpp"

#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "game/modes/trackpieces/MaterialOverrides.hpp"

namespace {
using Dir = TrackTubeRingMeshModifier::UVDirection;

// v' = c + b * v
eng::Vector2 Mapping(Dir d) {
    // A and B squeeze v into the lower or upper half (0 to 0.49, 0.5 to 0.99), while BA runs it
    // backwards from 1 to 0.
    switch (d) {
        case Dir::AB: return {0.f, 1.f};
        case Dir::A: return {0.f, 0.49f};
        case Dir::B: return {0.5f, 0.49f};
        case Dir::BA: return {1.f, -1.f};
    }
    return {0.f, 1.f};
}

eng::SceneObject* Child(const eng::Transform& t, int i) {
    auto* c = i < t.childCount() ? t.GetChild(i) : nullptr;
    return c ? &c->sceneObject() : nullptr;
}
}  // namespace

void TrackTubeRingMeshModifier::ModifyMesh(eng::MeshGenerator& generator) {
    eng::Mesh* m = generator.mesh.get();
    auto* splineMesh = dynamic_cast<eng::SplineMesh*>(&generator);
    if (!m || !splineMesh || splineMesh->channels.empty()) return;
    auto sample = splineMesh->channels[0].firstMesh();
    int V = sample ? sample->vertexCount() : 0;
    int n = m->vertexCount();
    if (V == 0 || n == 0) return;
    // Whole rings only: with 50 vertices and a sample of 12, R is 4 and the last 2 vertices keep
    // their v.
    int R = n / V;
    int period = pad > 0 ? pad : 1;  // a pad of 0 would be a modulo by zero
    std::vector<eng::Vector2> uv = m->uv();
    uv.resize(static_cast<size_t>(n), eng::Vector2(0.f));
    Dir d = startUvDirection;
    // The direction carries over from ring to ring. From a start of A, pad 1 gives A, AB, BA, AB
    // and so on, while pad 2 gives A, A, AB, B, BA, A, AB, until the last ring takes the end
    // direction. A single ring takes the start direction.
    for (int k = 0; k < R; ++k) {
        Dir use = d;
        if (k == 0) {
            d = use = startUvDirection;
        } else if (k == R - 1) {
            d = use = endUvDirection;
        } else {
            int q = k % period;
            if (q == 1 && d == Dir::AB) d = use = Dir::B;
            else if (q == 1 && d == Dir::BA) d = use = Dir::A;
            else if (q == 0) d = use = (d == Dir::AB || d == Dir::B) ? Dir::BA : Dir::AB;
        }
        eng::Vector2 cb = Mapping(use);
        for (int i = k * V; i < (k + 1) * V; ++i) uv[static_cast<size_t>(i)].y = cb.x + cb.y * uv[static_cast<size_t>(i)].y;
    }
    m->SetUV(std::move(uv));
}

void TrackTubeRingMeshModifier::ApplyMaterialProperties() {
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject* child = Child(transform(), i);
        if (!child) continue;
        MaterialOverrides::Override(child->GetComponent<eng::Renderer>(), [&](eng::MaterialPropertyBlock& b) {
            b.SetColor("_ColorA", colorA);
            b.SetColor("_ColorB", colorB);
            if (i == 0) b.SetVector("_MainTex_ST", MaterialOverrides::ST(surfaceNormalTiling));
        });
    }
}

void TrackTubeRingMeshModifier::OnValidate() {
    ApplyMaterialProperties();
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject* child = Child(transform(), i);
        auto* mesh = child ? child->GetComponent<eng::SplineMesh>() : nullptr;
        if (!mesh || mesh->channels.empty()) continue;
        auto& channel = mesh->channels[0];
        if (i == 1) {
            channel.count = ringCount;
        } else {
            channel.count = count;
            channel.SetBigUvScaleY(maskTiling);
        }
        mesh->Rebuild();
    }
}

void TrackTubeRingMeshModifier::Clear() {
    for (int i = 0; i < 3; ++i)
        if (eng::SceneObject* child = Child(transform(), i))
            MaterialOverrides::ClearMaterialProperty(child->GetComponent<eng::Renderer>());
}

/*
 * Paints a generated spline mesh in bands: each copy of channel 0's first mesh gets one colour
 * from a list that repeats along the track. ModifyMesh does the painting, after a build or on an
 * edit, while the surface settings go separately into the renderer's property block.
 */
#include "game/modes/trackpieces/TrackMetalRainbowMeshModifier.hpp"

#include "engine/render/Mesh.hpp"
#include "game/modes/trackpieces/MaterialOverrides.hpp"

void TrackMetalRainbowMeshModifier::ModifyMesh(eng::MeshGenerator& generator) {
    eng::Mesh* m = generator.mesh.get();
    auto* splineMesh = dynamic_cast<eng::SplineMesh*>(&generator);
    if (!m || !splineMesh || splineMesh->channels.empty() || colors.empty()) return;
    auto sample = splineMesh->channels[0].firstMesh();
    // The vertex count of one copy sets the band size, which relies on copies lying one after
    // another in the vertex list.
    int V = sample ? sample->vertexCount() : 0;
    if (V == 0) return;
    int n = m->vertexCount();
    int count = static_cast<int>(colors.size());
    // Vertices past the last whole copy stay clear.
    std::vector<eng::Color> out(static_cast<size_t>(n), eng::Color::clear);
    // With 5 colours and a start index of -1, copy 0 takes colour 4 and copy 1 colour 0.
    for (int s = 0; s < n / V; ++s) {
        // A negative start index wraps into the list too.
        int index = ((startColorIndex + s) % count + count) % count;
        for (int k = 0; k < V; ++k) out[static_cast<size_t>(s * V + k)] = colors[static_cast<size_t>(index)];
    }
    m->SetColors(std::move(out));
}

void TrackMetalRainbowMeshModifier::ApplyMaterialProperties() {
    MaterialOverrides::Override(surfaceRenderer.Get(), [&](eng::MaterialPropertyBlock& b) {
        b.SetTexture("_NormalMap", normalMap);
        b.SetFloat("_NormalStrenth", normalStrength);
        b.SetFloat("_Shininess", shininess);
        b.SetFloat("_AlbedoStrength", albedoStrength);
        b.SetVector("_MainTex_ST", MaterialOverrides::ST(bumpTiling));
    });
}

void TrackMetalRainbowMeshModifier::OnValidate() {
    ApplyMaterialProperties();
    if (!meshGenerator && surfaceRenderer) meshGenerator = surfaceRenderer->sceneObject().GetComponent<eng::SplineMesh>();
    eng::SplineMesh* generator = meshGenerator.Get();
    if (!generator) return;
    if (auto* channel = generator->GetChannel(0)) channel->count = resolution;
    // Repaints the mesh already built, so a colour edit needs no Rebuild.
    ModifyMesh(*generator);
}

void TrackMetalRainbowMeshModifier::Clear() { MaterialOverrides::ClearMaterialProperty(surfaceRenderer.Get()); }

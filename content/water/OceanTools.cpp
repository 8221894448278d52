/*
 * Makes grid meshes and noise images for the sea, computes wave offsets on the CPU and pushes
 * loose bodies a character walks into. These parts are largely independent of each other. The
 * longest chain is the normal map, which builds a grid with noise heights, recomputes its normals,
 * packs them into colours and writes a PNG.
 */
#include "content/water/OceanTools.hpp"

#include <cmath>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Png.hpp"

// Two triangles to a cell, so the default 64 by 64 logs 8192; no mesh is built.
void OceanMeshModify::OnValidate() { eng::Log("tris count: " + std::to_string(resolutionX * resolutionY * 2)); }

std::shared_ptr<eng::Mesh> MeshUtility::GenerateGridMesh(int resolutionX, int resolutionY, float cellSizeX,
                                                         float cellSizeY) {
    auto mesh = std::make_shared<eng::Mesh>();
    // Returns an empty mesh, not null, and keeps the UV divisions below from dividing by zero.
    if (resolutionX < 1 || resolutionY < 1) return mesh;
    std::vector<eng::Vector3> vertices;
    std::vector<eng::Vector2> uvs;
    for (int j = 0; j <= resolutionX; ++j)
        for (int k = 0; k <= resolutionY; ++k) {
            // Centres the grid: two cells of size 1 put the vertices at -1, 0 and 1.
            const float x = -cellSizeX * resolutionX / 2 + j * cellSizeX;
            const float z = -cellSizeY * resolutionY / 2 + k * cellSizeY;
            // The noise is sampled by grid index, so changing the cell size stretches the bumps
            // sideways without altering their heights.
            vertices.emplace_back(x, eng::Mathf::PerlinNoise(0.1f * j, 0.1f * k), z);
            uvs.emplace_back(static_cast<float>(j) / resolutionX, static_cast<float>(k) / resolutionY);
        }
    std::vector<int> triangles;
    for (int j = 0; j < resolutionX; ++j)
        for (int k = 0; k < resolutionY; ++k) {
            // Vertices were added with k running fastest, so a + 1 is the next one along z and a +
            // resolutionY + 1 the next along x. With resolutionY 2, cell (1, 0) starts at vertex
            // 3.
            const int a = j * (resolutionY + 1) + k;
            triangles.insert(triangles.end(), {a, a + 1, a + resolutionY + 1});
            triangles.insert(triangles.end(), {a + resolutionY + 2, a + resolutionY + 1, a + 1});
        }
    // Sized from vertices, so it must come before they are moved away. The normals ignore the
    // noise heights; a caller that wants the slopes has to recalculate them.
    std::vector<eng::Vector3> normals(vertices.size(), eng::Vector3(0, 1, 0));
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetNormals(std::move(normals));
    mesh->RecalculateBounds();
    return mesh;
}

// Blends two noise samples with weights t and 1 - t, halved, so the weights total 0.5. The offsets
// and heights are left in the member fields, so every call overwrites those of the last.
float GenerateNoise::Sample(int i, int j) {
    const float size = static_cast<float>(textureSize);
    const float t = static_cast<float>(i) / size;
    offset1 = 10 * t;
    offset2 = 10 * t + 10;
    height1 = t;
    height2 = 1 - t;
    const float v = static_cast<float>(j) / size * frequency.y;
    return 0.5f * height1 * eng::Mathf::PerlinNoise(offset1 * frequency.x, v) +
           0.5f * height2 * eng::Mathf::PerlinNoise(offset2 * frequency.y, v);
}

std::filesystem::path GenerateNoise::OutputFolder() {
    return std::filesystem::path(eng::Application::persistentDataPath()) / "noise";
}

std::filesystem::path GenerateNoise::Generate() {
    if (textureSize < 1) return {};
    std::vector<eng::Color32> pixels(size_t(textureSize) * size_t(textureSize));
    bool negative = false;
    for (int j = 0; j < textureSize; ++j)
        for (int i = 0; i < textureSize; ++i) {
            const float g = Sample(i, j);
            negative |= g < 0;
            // Clamped before scaling so the cast stays within 0 to 255; 0.25 becomes 64.
            const auto c = static_cast<uint8_t>(std::lround(eng::Mathf::Clamp01(g) * 255));
            pixels[size_t(j) * size_t(textureSize) + size_t(i)] = {c, c, c, 255};
        }
    if (negative) eng::LogWarning("GenerateNoise: negative values in the noise");
    const auto path = OutputFolder() / "normal_map.png";
    return eng::Png::Write(path, textureSize, textureSize, pixels) ? path : std::filesystem::path{};
}

// Maps each component from -1..1 to 0..1, so straight up (0, 1, 0) becomes (0.5, 1, 0.5).
eng::Color GenerateNoise::NormalToColor(eng::Vector3 n) {
    return eng::Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1);
}

std::filesystem::path GenerateNoise::SaveNormalMap() {
    constexpr int kSize = 128;
    // One cell fewer than pixels, since 127 cells have 128 vertices a side: one normal for each
    // pixel.
    auto mesh = MeshUtility::GenerateGridMesh(kSize - 1, kSize - 1, 1, 1);
    // Replaces the grid's uniform up normals with ones that follow the heights; without it the
    // image would be a single colour.
    mesh->RecalculateNormals();
    const auto& normals = mesh->normals();
    std::vector<eng::Color32> pixels(size_t(kSize) * kSize);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const eng::Color c = NormalToColor(i < normals.size() ? normals[i] : eng::Vector3(0, 1, 0));
        // The casts truncate, so 0.5 is stored as 127.
        pixels[i] = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255),
                     255};
    }
    const auto path = OutputFolder() / "normal_map.png";
    return eng::Png::Write(path, kSize, kSize, pixels) ? path : std::filesystem::path{};
}

// Sums four waves at the point's x and z; its y is not used. The result is a displacement to add
// to the point, not a position.
eng::Vector3 OceanWaveUtils::GerstnerOffset(const eng::Material& water, eng::Vector3 point, float time) {
    const eng::Vector4 amplitude = water.GetVector("_GAmplitude"), frequency = water.GetVector("_GFinalFrequency"),
                       steepness = water.GetVector("_GSteepness"), speed = water.GetVector("_GFinalSpeed"),
                       ab = water.GetVector("_GDirectionAB"), cd = water.GetVector("_GDirectionCD"),
                       intensity = water.GetVector("_GerstnerVertexIntensity");
    const eng::Vector2 directions[4] = {{ab.x, ab.y}, {ab.z, ab.w}, {cd.x, cd.y}, {cd.z, cd.w}};
    eng::Vector3 offset(0.f);
    for (int w = 0; w < 4; ++w) {
        const eng::Vector2 d = directions[w];
        const float phase = frequency[w] * (d.x * point.x + d.y * point.z) + speed[w] * time;
        const float c = std::cos(phase), s = std::sin(phase);
        // Sideways motion follows the cosine and height the sine, so points on either side of a
        // crest are drawn towards it and the crests sharpen.
        offset += eng::Vector3(steepness[w] * amplitude[w] * d.x * c, amplitude[w] * s,
                               steepness[w] * amplitude[w] * d.y * c);
    }
    // A material that never set the intensity keeps the full waves.
    const bool scaled = water.HasProperty("_GerstnerVertexIntensity");
    // Just the x component is used, and it scales all three axes of the summed offset.
    return scaled ? offset * intensity.x : offset;
}

void BasicRigidBodyPush::OnControllerColliderHit(const eng::ControllerColliderHit& hit) {
    if (!canPush) return;
    eng::Rigidbody* body = hit.rigidbody.Get();
    if (!body || body->isKinematic()) return;
    const int layer = body->sceneObject().layer;
    // Bit n stands for layer n, so layer 4 needs 16 in the mask. The default mask of 0 lets
    // nothing be pushed.
    if (((pushLayers >> layer) & 1u) == 0) return;
    // Skips bodies the character is coming down on, so standing on one does not shove it.
    if (hit.moveDirection.y < -0.3f) return;
    // The vertical part is dropped without renormalising, so a slanted move pushes less. As an
    // impulse, it changes a heavy body's speed less than a light one's.
    body->AddForce(eng::Vector3(hit.moveDirection.x, 0, hit.moveDirection.z) * strength, eng::ForceMode::Impulse);
}

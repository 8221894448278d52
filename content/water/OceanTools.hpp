#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

// Authoring aids for the sea; nothing in the game runs them.

// Reports the triangle count of the grid it would make.
class OceanMeshModify : public eng::Behaviour {
public:
    std::string fileName = "OceanMesh";
    int resolutionX = 64;
    int resolutionY = 64;
    float cellSize = 1;
    // When edited.
    void OnValidate();
};

namespace MeshUtility {
// A grid of cells centred on the origin, heights from Perlin noise, normals up.
std::shared_ptr<eng::Mesh> GenerateGridMesh(int resolutionX, int resolutionY, float cellSizeX, float cellSizeY);
}  // namespace MeshUtility

// A horizontally tileable grey noise texture, written as a PNG under the data folder.
class GenerateNoise : public eng::Behaviour {
public:
    int textureSize = 256;
    eng::Vector2 frequency{1, 1};
    float height1 = 0, height2 = 0, offset1 = 0, offset2 = 0;

    // The grey value of column i and row j (i may run to textureSize, where it matches column 0).
    float Sample(int i, int j);
    // Returns the file written, or an empty path on failure.
    std::filesystem::path Generate();
    std::filesystem::path SaveNormalMap();
    static eng::Color NormalToColor(eng::Vector3 n);
    static float Frac(float v) { return v - std::floor(v); }
    // Where the images go: "noise" under the data folder.
    static std::filesystem::path OutputFolder();
};

// The Gerstner waves of a water material, for tools; the game's physics treats the sea as flat.
namespace OceanWaveUtils {
eng::Vector3 GerstnerOffset(const eng::Material& water, eng::Vector3 point, float time);
}  // namespace OceanWaveUtils

// Lets a walking character shove loose bodies on pushLayers.
class BasicRigidBodyPush : public eng::Behaviour {
public:
    uint32_t pushLayers = 0;
    bool canPush = true;
    float strength = 1.1f;
    void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;
};

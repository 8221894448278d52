#pragma once
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/physics/PhysicMaterial.hpp"

namespace eng {
class AudioClip;
class SceneObject;
}  // namespace eng

// Grip, damping, dust and tyre sound per ground physic material. Entry 0 is the fallback for grounds
// whose material is not listed.
struct GroundMaterialFrictions {
    eng::PhysicMaterialRef groundMaterial;
    float forwardStiffness = 1;
    float sidewaysStiffness = 1;
    float slip = 0.25f;
    float damp = 1;
    eng::Ref<eng::SceneObject> groundParticles;  // template
    eng::AudioClip* groundSound = nullptr;
    int materialInstanceId = 0;  // 0 without a material: never matches a ground
};

// The "KVD_GroundMaterials" asset. Materials are named in the JSON by the names content registers
// them under (NamedAsset<eng::PhysicMaterial>).
class KVD_GroundMaterials : public eng::ConfigAsset {
public:
    std::vector<GroundMaterialFrictions> frictions;
    bool useTerrainSplatMapForGroundFrictions = false;
    eng::PhysicMaterialRef terrainPhysicMaterial;
    int terrainPhysicsMaterialInstanceId = 0;
    std::vector<int> terrainSplatMapIndex;

    void FromJson(const nlohmann::json& json) override;
    // Fills every entry's material instance id and the terrain id.
    void OnEnable() override;

    static KVD_GroundMaterials& Instance();
};

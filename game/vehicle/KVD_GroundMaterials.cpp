/*
 * Loads the per-ground grip table from JSON and prepares the ids by which grounds are matched.
 * FromJson resolves material names to objects, and OnEnable then takes the ids from those objects,
 * so it must run after loading and again if the materials change.
 */
#include "game/vehicle/KVD_GroundMaterials.hpp"

#include "game/foundation/config/NamedAsset.hpp"
#include "game/foundation/config/ResourceFallback.hpp"
#include "game/vehicle/VehicleJson.hpp"

namespace {
eng::PhysicMaterialRef ReadMaterial(const nlohmann::json& json, const char* key, const std::string& asset) {
    auto it = json.find(key);
    // An absent key or a value that is not text gives null without a report; only a name that
    // cannot be found is reported.
    if (it == json.end() || !it->is_string()) return nullptr;
    auto material = NamedAsset<eng::PhysicMaterial>::Load(it->get<std::string>());
    if (!material) VehicleJson::Missing(asset, key, it->get<std::string>());
    return material;
}
}  // namespace

void KVD_GroundMaterials::FromJson(const nlohmann::json& json) {
    using VehicleJson::Read;
    if (auto it = json.find("frictions"); it != json.end() && it->is_array()) {
        // A list in the JSON replaces the old one entirely, while a JSON without one leaves it as
        // it was.
        frictions.clear();
        for (auto& e : *it) {
            // Skipped entries shift the later ones down, so the fallback entry 0 is the first
            // valid object in the list.
            if (!e.is_object()) continue;
            GroundMaterialFrictions f;
            f.groundMaterial = ReadMaterial(e, "groundMaterial", name);
            Read(e, "forwardStiffness", f.forwardStiffness);
            Read(e, "sidewaysStiffness", f.sidewaysStiffness);
            Read(e, "slip", f.slip);
            Read(e, "damp", f.damp);
            VehicleJson::ReadTemplate(e, "groundParticles", f.groundParticles, name);
            VehicleJson::ReadClip(e, "groundSound", f.groundSound, name);
            frictions.push_back(std::move(f));
        }
    }
    Read(json, "useTerrainSplatMapForGroundFrictions", useTerrainSplatMapForGroundFrictions);
    terrainPhysicMaterial = ReadMaterial(json, "terrainPhysicMaterial", name);
    if (auto it = json.find("terrainSplatMapIndex"); it != json.end() && it->is_array()) {
        terrainSplatMapIndex.clear();
        for (auto& e : *it)
            if (e.is_number_integer()) terrainSplatMapIndex.push_back(e.get<int>());
    }
}

void KVD_GroundMaterials::OnEnable() {
    for (auto& f : frictions) f.materialInstanceId = f.groundMaterial ? f.groundMaterial->GetInstanceID() : 0;
    terrainPhysicsMaterialInstanceId = terrainPhysicMaterial ? terrainPhysicMaterial->GetInstanceID() : 0;
}

KVD_GroundMaterials& KVD_GroundMaterials::Instance() { return LoadOrEmpty<KVD_GroundMaterials>("KVD_GroundMaterials"); }

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Texture.hpp"

// The catalogue of cars, wheels, decals, characters and trucks, looked up by asset name
// (exact, case-sensitive; the first match wins). A car's id is its template name.
class ArchiveAssetCollection : public eng::ConfigAsset {
public:
    std::vector<eng::Ref<eng::SceneObject>> cars;
    std::vector<eng::Ref<eng::SceneObject>> wheels;
    std::vector<std::shared_ptr<eng::Texture>> decals;
    std::vector<eng::Ref<eng::SceneObject>> heros;
    std::vector<eng::Ref<eng::SceneObject>> trucks;

    // Loaded from the resource folder on first use and kept.
    static ArchiveAssetCollection& Instance();

    eng::SceneObject* GetCars(const std::string& id) const;
    eng::SceneObject* GetTrucks(const std::string& id) const;
    eng::SceneObject* GetHeros(const std::string& id) const;
    eng::SceneObject* GetWheels(const std::string& id) const;
    int GetWheelIndex(const std::string& id) const;
    std::shared_ptr<eng::Texture> GetDecal(const std::string& id) const;
    int GetDecalIndex(const std::string& id) const;

    void FromJson(const nlohmann::json& json) override;
    // Each car template's customisation learns which car it belongs to.
    void OnEnable() override;
};

/*
 * Fills the catalogue lists from JSON and finds entries by name. The getters share IndexOf, which
 * reads names through the NameOf overloads, so scene objects and textures follow the same matching
 * rule. OnEnable then writes the car templates' names into their customisation, so it needs the
 * car list to be filled.
 */
#include "game/foundation/config/ArchiveAssetCollection.hpp"

#include "engine/core/Log.hpp"
#include "game/foundation/config/AssetLists.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/foundation/config/ResourceFallback.hpp"

namespace {
// Gives null for a reference whose object is gone. The pointer leads into the object itself, so it
// must not outlive it.
const std::string* NameOf(const eng::Ref<eng::SceneObject>& entry) {
    auto* o = entry.Get();
    return o ? &o->name : nullptr;
}
const std::string* NameOf(const std::shared_ptr<eng::Texture>& entry) { return entry ? &entry->name : nullptr; }

// Both NameOf overloads must stand above this template, because argument-dependent lookup does not
// search this unnamed namespace for them.
template <class List>
int IndexOf(const List& list, const std::string& id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (const std::string* name = NameOf(list[i]); name && *name == id) return static_cast<int>(i);
    return -1;
}
eng::SceneObject* Find(const std::vector<eng::Ref<eng::SceneObject>>& list, const std::string& id) {
    int i = IndexOf(list, id);
    return i < 0 ? nullptr : list[static_cast<size_t>(i)].Get();
}
}  // namespace

ArchiveAssetCollection& ArchiveAssetCollection::Instance() {
    return LoadOrEmpty<ArchiveAssetCollection>("ArchiveAssetCollection");
}

eng::SceneObject* ArchiveAssetCollection::GetCars(const std::string& id) const { return Find(cars, id); }
eng::SceneObject* ArchiveAssetCollection::GetTrucks(const std::string& id) const { return Find(trucks, id); }
eng::SceneObject* ArchiveAssetCollection::GetHeros(const std::string& id) const { return Find(heros, id); }
eng::SceneObject* ArchiveAssetCollection::GetWheels(const std::string& id) const { return Find(wheels, id); }
// Returns -1 when no wheel has the name, as GetDecalIndex does for decals.
int ArchiveAssetCollection::GetWheelIndex(const std::string& id) const { return IndexOf(wheels, id); }

int ArchiveAssetCollection::GetDecalIndex(const std::string& id) const { return IndexOf(decals, id); }

std::shared_ptr<eng::Texture> ArchiveAssetCollection::GetDecal(const std::string& id) const {
    int i = GetDecalIndex(id);
    // The returned pointer shares ownership, so the texture stays alive while the caller holds it.
    return i < 0 ? nullptr : decals[static_cast<size_t>(i)];
}

void ArchiveAssetCollection::FromJson(const nlohmann::json& json) {
    // The asset's own name is passed along to label log messages. A key that is absent leaves its
    // list as it was.
    AssetLists::ReadTemplates(json, "cars", cars, name);
    AssetLists::ReadTemplates(json, "wheels", wheels, name);
    AssetLists::ReadAssets(json, "decals", decals, name);
    AssetLists::ReadTemplates(json, "heros", heros, name);
    AssetLists::ReadTemplates(json, "trucks", trucks, name);
}

void ArchiveAssetCollection::OnEnable() {
    for (auto& ref : cars) {
        eng::SceneObject* car = ref.Get();
        if (!car) continue;
        auto* keeper = car->GetComponent<CarCustomizeKeeper>();
        // A template without a keeper or property is reported and skipped, and the remaining cars
        // are still handled.
        if (!keeper || !keeper->property) {
            eng::LogWarning("Car template " + car->name + " has no customisation to name");
            continue;
        }
        keeper->property->carId = car->name;
    }
}

/*
 * Replaces the car on the stand with a copy of the chosen car's template.
 */
#include "game/frontend/GarageController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "game/foundation/config/ArchiveAssetCollection.hpp"
#include "game/foundation/records/UserData.hpp"

void GarageController::Initialize() { currentCarIndex = -1; }

void GarageController::LoadCarModel(int index) {
    // Stored before the checks, so the index changes even when no car can be shown.
    currentCarIndex = index;
    if (auto* old = car_.Get()) eng::Destroy(old);
    // Cleared first, so a failed load leaves no handle to the destroyed car.
    car_ = {};
    const UserData* user = UserData::current.get();
    if (!user || index < 0 || index >= static_cast<int>(user->carData.carIds.size())) return;
    const std::string& id = user->carData.carIds[size_t(index)];
    eng::SceneObject* tpl = ArchiveAssetCollection::Instance().GetCars(id);
    if (!tpl) {
        eng::LogWarning("GarageController: no car template " + id);
        return;
    }
    eng::SceneObject* copy = eng::Instantiate(*tpl, stand ? &stand->transform() : nullptr);
    copy->SetActive(true);
    car_ = copy;
}

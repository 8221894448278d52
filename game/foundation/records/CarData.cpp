/*
 * Keeps the owned and selected cars and their customisations, and renames old car ids to current
 * ones. Owned ids are unique when added through AddCar, while the selected list is capped by
 * dropping its oldest entry.
 */
#include "game/foundation/records/CarData.hpp"

#include <algorithm>

const std::vector<std::pair<std::string, std::string>>& CarData::CarIdMigration() {
    static const std::vector<std::pair<std::string, std::string>> table{
        {"C-220", "car_1"},  {"C_010", "car_2"},  {"C-240", "car_3"},  {"C-230", "car_4"},  {"C_075", "car_5"},
        {"C-210", "car_6"},  {"C_155", "car_7"},  {"C_090", "car_8"},  {"C_140", "car_9"},  {"C_190", "car_10"},
        {"C_195", "car_11"}, {"C_150", "car_12"}, {"C_100", "car_13"}, {"C_070", "car_14"}, {"car_1", "car_9"},
        {"car_4", "car_10"}, {"car_6", "car_11"}, {"car_7", "car_12"},
    };
    return table;
}

namespace {
void Migrate(std::string& id) {
    for (const auto& [from, to] : CarData::CarIdMigration())
        if (id == from) {
            // Stops after one rename, because some new ids are also old ones: C-220 becomes car_1,
            // and going on would turn it into car_9. For the same reason a second migration of the
            // same record would rename it again.
            id = to;
            return;
        }
}

void AppendDefaultsIfFew(std::vector<std::string>& ids) {
    if (static_cast<int>(ids.size()) < CarData::defaultSelectedCarCount)
        ids.insert(ids.end(), CarData::defaultCarIds.begin(), CarData::defaultCarIds.end());
}
}  // namespace

void CarData::AddCar(const std::string& id) {
    if (id.empty() || std::find(carIds.begin(), carIds.end(), id) != carIds.end()) return;
    carIds.push_back(id);
    // The newest car goes last, so trimming takes from the front.
    selectedCarIds.push_back(id);
    while (static_cast<int>(selectedCarIds.size()) > maxSelectedCarCount) selectedCarIds.erase(selectedCarIds.begin());
}

std::shared_ptr<CarCustomizeProperty> CarData::GetCustomizeProperty(const std::string& id) const {
    // Returns the record's own shared entry, so changes made through it change the record; null
    // entries are skipped.
    for (const auto& p : carCustomizeKeepers)
        if (p && p->carId == id) return p;
    return nullptr;
}

void CarData::MigrateCarIds() {
    for (auto& id : carIds) Migrate(id);
    for (auto& id : selectedCarIds) Migrate(id);
    Migrate(selectedCarFreeMode);
    // Customisations are renamed along with the lists, or GetCustomizeProperty would no longer
    // find them by the new id.
    for (auto& p : carCustomizeKeepers)
        if (p) Migrate(p->carId);
}

void CarData::OnAfterLoad() {
    if (selectedCarFreeMode.empty()) selectedCarFreeMode = defaultCarFreeIds;
    // All four defaults go on, even those already present.
    AppendDefaultsIfFew(selectedCarIds);
    AppendDefaultsIfFew(carIds);
}

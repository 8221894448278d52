#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/foundation/records/CarCustomizeProperty.hpp"

// The cars of the player record. A car id is the name of its template in the asset catalogue.
class CarData {
public:
    int currentCarShownIndex = 0;
    std::vector<std::string> selectedCarIds;  // oldest first
    std::string selectedCarFreeMode;
    std::vector<std::string> carIds;
    // Shared with the car templates' customisation holders, so the garage edits the record.
    std::vector<std::shared_ptr<CarCustomizeProperty>> carCustomizeKeepers;

    static constexpr int defaultSelectedCarCount = 4;
    static constexpr int maxSelectedCarCount = 6;
    static inline const std::string defaultCarFreeIds = "car_9";
    static inline const std::vector<std::string> defaultCarIds{"car_9", "car_10", "car_11", "car_12"};
    // Ids of earlier releases and the ids they became.
    static const std::vector<std::pair<std::string, std::string>>& CarIdMigration();

    void AddCar(const std::string& id);
    std::shared_ptr<CarCustomizeProperty> GetCustomizeProperty(const std::string& id) const;

    // Renames old ids everywhere the record holds one. Runs once per record: its own targets
    // ("car_1" and others) are old ids too.
    void MigrateCarIds();
    // The truck default and the default cars, on every load.
    void OnAfterLoad();

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("currentCarShownIndex", self.currentCarShownIndex);
        visit("selectedCarIds", self.selectedCarIds);
        visit("selectedCarFreeMode", self.selectedCarFreeMode);
        visit("carIds", self.carIds);
        visit("carCustomizeKeepers", self.carCustomizeKeepers);
    }
};

#pragma once
#include <string>
#include <vector>

// The characters of the player record; stored, never consulted by gameplay.
class ActorData {
public:
    int currentActorShownIndex = 0;
    std::vector<std::string> selectedActorIds;
    std::vector<std::string> actorIds;

    static constexpr int defaultSelectedActorCount = 4;
    static constexpr int maxSelectedActorCount = 4;
    static inline const std::vector<std::string> defaultActorIds{"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black",
                                                                 "TPS_Ranger"};

    void UnlockActor(const std::string& id, bool selectNow);
    void SelectActor(const std::string& id);
    bool IsActorUnlocked(const std::string& id) const;
    bool IsActorSelected(const std::string& id) const;
    // Appends the defaults to each list holding fewer than four ids. Not part of loading: the
    // lists keep what is stored.
    void OnAfterLoad();

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("currentActorShownIndex", self.currentActorShownIndex);
        visit("selectedActorIds", self.selectedActorIds);
        visit("actorIds", self.actorIds);
    }
};

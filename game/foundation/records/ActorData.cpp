/*
 * Keeps two id lists, unlocked and selected characters, with the newest selection first.
 */
#include "game/foundation/records/ActorData.hpp"

#include <algorithm>

namespace {
bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

void ActorData::UnlockActor(const std::string& id, bool selectNow) {
    // An id already unlocked returns here, so selectNow has no effect on it.
    if (id.empty() || IsActorUnlocked(id)) return;
    actorIds.push_back(id);
    if (selectNow) SelectActor(id);
}

void ActorData::SelectActor(const std::string& id) {
    // With A, B, C, D selected, adding E gives E, A, B, C. An id already in the list is inserted
    // again and takes a second place.
    selectedActorIds.insert(selectedActorIds.begin(), id);
    while (static_cast<int>(selectedActorIds.size()) > maxSelectedActorCount) selectedActorIds.pop_back();
}

bool ActorData::IsActorUnlocked(const std::string& id) const { return Contains(actorIds, id); }

bool ActorData::IsActorSelected(const std::string& id) const { return Contains(selectedActorIds, id); }

void ActorData::OnAfterLoad() {
    // A list of three ids grows to seven; a list of four or more is left alone.
    for (auto* ids : {&selectedActorIds, &actorIds})
        if (static_cast<int>(ids->size()) < defaultSelectedActorCount)
            ids->insert(ids->end(), defaultActorIds.begin(), defaultActorIds.end());
}

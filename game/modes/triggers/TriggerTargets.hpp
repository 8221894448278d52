#pragma once
#include <optional>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace eng {
class Collider;
}
class KVD_CarController;

// What entered a level trigger: cars by the tag "Vehicle" on their colliders, a character's ragdoll
// by the tag "Muscle" on the root muscle (the hips).
namespace TriggerTargets {
// The car whose body owns a collider tagged "Vehicle"; null for anything else.
KVD_CarController* CarOf(eng::Collider& other);
// The body of a collider tagged "Vehicle" (with or without a car on it); null otherwise.
eng::Rigidbody* VehicleBodyOf(eng::Collider& other);
// The root muscle's body when the collider is it; null for any other collider.
eng::Rigidbody* RootMuscleBodyOf(eng::Collider& other);
}  // namespace TriggerTargets

// The bodies inside a volume, each with what the volume keeps for it. A car has several
// "Vehicle" colliders, so a volume acts on a body's first entering collider and on its last
// leaving one, and keeps its stored value per car.
template <class Stored>
class BodiesInside {
public:
    struct Entry {
        eng::Ref<eng::Rigidbody> body;
        int colliders = 0;
        Stored stored{};
    };

    // The body's entry when this collider is its first inside; null on any later one.
    Entry* Enter(eng::Rigidbody& body) {
        Prune();
        if (Entry* e = Find(body)) {
            ++e->colliders;
            return nullptr;
        }
        entries_.push_back({eng::Ref<eng::Rigidbody>(body), 1, Stored{}});
        return &entries_.back();
    }

    // The body's entry, taken out, when this collider was its last inside.
    std::optional<Entry> Exit(eng::Rigidbody& body) {
        Entry* e = Find(body);
        if (!e || --e->colliders > 0) return std::nullopt;
        Entry out = *e;
        entries_.erase(entries_.begin() + (e - entries_.data()));
        return out;
    }

    Entry* Find(const eng::Rigidbody& body) {
        for (auto& e : entries_)
            if (e.body.Get() == &body) return &e;
        return nullptr;
    }
    bool Contains(const eng::Rigidbody& body) { return Find(body) != nullptr; }
    size_t size() const { return entries_.size(); }

private:
    // A body destroyed inside never leaves: forget it.
    void Prune() {
        std::erase_if(entries_, [](const Entry& e) { return !e.body; });
    }
    std::vector<Entry> entries_;
};

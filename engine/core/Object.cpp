/*
 * Gives each Object a slot index and a generation, a pair that resolves to its pointer while it
 * lives and to null afterwards. Construction claims a slot, destruction releases it, and Resolve
 * compares generations.
 */
#include "engine/core/Object.hpp"

#include <mutex>
#include <vector>

namespace eng {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a default Ref is null
    std::vector<uint32_t> free;
    int nextInstanceId = 1;
};
Table& GetTable() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = GetTable();
    if (!t.free.empty()) {
        handleIndex_ = t.free.back();
        t.free.pop_back();
    } else {
        handleIndex_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[handleIndex_].object = this;
    handleGeneration_ = t.slots[handleIndex_].generation;
    instanceId_ = t.nextInstanceId++;
}

// Delegating gives the copy its own slot and instance id.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    auto& t = GetTable();
    auto& slot = t.slots[handleIndex_];
    slot.object = nullptr;
    // Retires old handles before the slot is reused: the pair (5, 1) stops resolving once slot 5
    // reaches generation 2.
    ++slot.generation;
    t.free.push_back(handleIndex_);
}

Object* handles::Resolve(uint32_t index, uint32_t generation) {
    auto& t = GetTable();
    if (index == 0 || index >= t.slots.size()) return nullptr;
    auto& slot = t.slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

}  // namespace eng

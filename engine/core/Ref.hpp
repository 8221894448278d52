/*
 * Gives typed handles that store a slot index and a generation instead of a pointer. Each access
 * resolves the pair through the handle table, so nothing is cached between uses. Handles made by
 * copy or move construction while a clone runs also put their own address in that clone's `refs`
 * and take it out again on destruction.
 */
#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/CloneContext.hpp"
#include "engine/core/Object.hpp"

namespace eng {

// Untyped part of a handle; registers itself with a running clone so it can be remapped.
class RefBase {
public:
    RefBase() = default;
    RefBase(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    RefBase(const RefBase& other) : index_(other.index_), generation_(other.generation_) { Track(); }
    // A move leaves the source pointing at its target; it is a copy with the same tracking.
    RefBase(RefBase&& other) noexcept : index_(other.index_), generation_(other.generation_) { Track(); }
    // Assignment needs no tracking: the handle's address, which is what `refs` holds, does not
    // change.
    RefBase& operator=(const RefBase& other) = default;
    RefBase& operator=(RefBase&& other) noexcept = default;
    ~RefBase() {
        // Without this the running clone would keep the address of a dead handle.
        if (auto* c = CloneContext::Current()) c->refs.erase(this);
    }

    Object* GetObject() const { return handles::Resolve(index_, generation_); }
    uint32_t Index() const { return index_; }
    uint32_t Generation() const { return generation_; }
    void Reset(uint32_t index, uint32_t generation) {
        index_ = index;
        generation_ = generation;
    }

protected:
    void Track() {
        if (auto* c = CloneContext::Current()) c->refs.insert(this);
    }
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// Generation-checked handle to a scene object or component: reads as null once the target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) Reset(target->HandleIndex(), target->HandleGeneration());
    }
    Ref(T& target) : Ref(&target) {}
    // Accepts only handles to types derived from T, which keeps the unchecked static_cast in Get
    // valid.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    // Resolves without a null test, so check the handle first.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    // Compares resolved pointers, so two handles whose different targets are both destroyed are
    // equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

// Checked down-cast of a handle.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    // A dead source or a target of another type gives a null pointer, and so an empty handle.
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace eng

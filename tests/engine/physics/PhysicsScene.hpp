/*
 * Creates the objects that the physics tests work on and records the messages they get. The box
 * and sphere builders go through one template that makes the object, places it, adds the collider
 * and then the body; the caller sets the shape afterwards. The log component is added to an object
 * under test and queried after stepping.
 */
#pragma once
// Small scene builders shared by the physics tests.
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace eng::test {

// Static because it gets no Rigidbody. The size goes to the collider and not to the transform's
// scale, so local distances on the object stay equal to world ones.
inline SceneObject* StaticBox(const std::string& name, Vector3 position, Vector3 size,
                              Quaternion rotation = Quaternion(1, 0, 0, 0)) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPositionAndRotation(position, rotation);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

// A flat static floor whose top is at height 0.
inline SceneObject* Floor(float halfSize = 50.f) {
    return StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(halfSize * 2, 1, halfSize * 2));
}

// A body with one collider of type C on a fresh object.
template <class C>
Rigidbody* Dynamic(const std::string& name, Vector3 position, float mass, C*& collider) {
    // C is deduced from the pointer passed in, which is filled here so that the caller can shape
    // the collider.
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    collider = o->AddComponent<C>();
    Rigidbody* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

inline Rigidbody* DynamicBox(const std::string& name, Vector3 position, Vector3 size, float mass = 1.f) {
    // Uninitialised until Dynamic assigns it, so it must not be read before that call.
    BoxCollider* box;
    Rigidbody* rb = Dynamic(name, position, mass, box);
    box->SetSize(size);
    return rb;
}

inline Rigidbody* DynamicSphere(const std::string& name, Vector3 position, float radius, float mass = 1.f) {
    SphereCollider* sphere;
    Rigidbody* rb = Dynamic(name, position, mass, sphere);
    sphere->SetRadius(radius);
    return rb;
}

// Records every physics message its object receives.
class PhysicsLog : public Behaviour {
public:
    struct Entry {
        std::string kind;
        // A copy of the name, so it can still be compared after that object is gone.
        std::string other;  // the other collider's object
        Collision collision;
    };
    // In order of arrival and never cleared, so counts cover the whole life of the log.
    std::vector<Entry> entries;

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
    int Count(const std::string& kind, const std::string& other) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind && e.other == other;
        return n;
    }
    // Points into the vector: the next recorded message may move the entries and leave it
    // dangling.
    const Entry* First(const std::string& kind) const {
        for (auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    // Trigger messages bring just the other collider, so their Collision stays default.
    void OnTriggerEnter(Collider& other) override { entries.push_back({"TriggerEnter", other.sceneObject().name, {}}); }
    void OnTriggerStay(Collider& other) override { entries.push_back({"TriggerStay", other.sceneObject().name, {}}); }
    void OnTriggerExit(Collider& other) override { entries.push_back({"TriggerExit", other.sceneObject().name, {}}); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

private:
    void Add(const char* kind, const Collision& c) {
        // Without a collider the name is left empty instead of following a null pointer.
        entries.push_back({kind, c.collider ? c.collider->sceneObject().name : "", c});
    }
};

}  // namespace eng::test

#pragma once
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class CharacterController;
class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point of a contact, seen from the side that receives the message.
struct ContactPoint {
    Vector3 point{0.f};
    Vector3 normal{0.f};     // points from the other collider toward this one
    float separation = 0.f;  // negative while the shapes overlap
    Vector3 impulse{0.f};    // impulse the solver applied to this side at the point
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// A contact between two colliders, seen from one side; the fields name the other side.
struct Collision {
    Ref<Collider> collider;          // the other collider
    Ref<Rigidbody> rigidbody;        // its body, if any
    Ref<SceneObject> sceneObject;    // its body's object, else its own
    Ref<Transform> transform;        // that object's transform
    Vector3 relativeVelocity{0.f};   // other's velocity minus this one's, before the contact was solved
    Vector3 impulse{0.f};            // total impulse on this side over the step
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

// A character controller's move touched a collider.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<SceneObject> sceneObject;
    Ref<Transform> transform;
    Vector3 point{0.f};
    Vector3 normal{0.f};
    Vector3 moveDirection{0.f};
    float moveLength = 0.f;
};

}  // namespace eng

/*
 * Builds the constraints that pull a character's bones onto a car's points and runs them in
 * LateUpdate. Initialize creates them and ties them to bones, while their targets are set from
 * outside. On each pass Apply copies the proxy's animated weights into them and then solves them
 * in a fixed order.
 */
#include "game/character/IKDriver.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/SceneObject.hpp"

namespace {

template <class T>
T* MakeConstraint(IKDriver& driver, const char* name) {
    auto* object = eng::SceneObject::Create(name);
    object->transform().SetParent(&driver.transform(), false);
    T* c = object->AddComponent<T>();
    // Zero weight keeps a new constraint without effect until a weight is given to it.
    if (c) c->weight = 0;
    return c;
}

void BindArm(IK::TwoBoneIKConstraint* c, eng::Animator& a, eng::HumanBodyBones upper, eng::HumanBodyBones lower,
             eng::HumanBodyBones hand) {
    if (!c) return;
    c->root = a.GetBoneTransform(upper);
    c->mid = a.GetBoneTransform(lower);
    c->tip = a.GetBoneTransform(hand);
}

}  // namespace

// Creates new child objects on every call, so it should run once per driver.
void IKDriver::Initialize(eng::Animator& animator) {
    using B = eng::HumanBodyBones;
    auto* hips = MakeConstraint<IK::TransformConstraint>(*this, "Hips");
    if (hips) hips->constrainedObject = animator.GetBoneTransform(B::Hips);
    hipConstraint = hips;

    auto* spine = MakeConstraint<IK::TransformConstraint>(*this, "Spine_CloseDoor");
    if (spine) {
        spine->constrainedObject = animator.GetBoneTransform(B::Spine);
        // The spine only turns towards its target; moving it would pull the upper body off the
        // hips.
        spine->applyPosition = false;
    }
    spineCloseDoorConstraint = spine;

    auto* left = MakeConstraint<IK::TwoBoneIKConstraint>(*this, "LeftArm");
    BindArm(left, animator, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand);
    leftArmConstraint = left;

    auto* right = MakeConstraint<IK::TwoBoneIKConstraint>(*this, "RightArm");
    BindArm(right, animator, B::RightUpperArm, B::RightLowerArm, B::RightHand);
    rightArmConstraint = right;

    // Drives the same three bones as LeftArm, with its own target and weight, so the clip can
    // shift the left hand from one to the other.
    auto* leftDoor = MakeConstraint<IK::TwoBoneIKConstraint>(*this, "LeftArm_CloseDoor");
    BindArm(leftDoor, animator, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand);
    leftArmCloseDoorConstraint = leftDoor;
}

void IKDriver::LateUpdate() { Apply(); }

void IKDriver::Apply() {
    // With a proxy, values set by hand are overwritten on each pass; without one they stay.
    if (auto* proxy = ikProxy.Get()) {
        weight = proxy->weight;
        if (auto* c = hipConstraint.Get()) c->weight = proxy->weightDriveHips;
        if (auto* c = leftArmConstraint.Get()) c->weight = proxy->weightDriveLeftArm;
        if (auto* c = rightArmConstraint.Get()) c->weight = proxy->weightDriveRightArm;
        if (auto* c = spineCloseDoorConstraint.Get()) c->weight = proxy->weightDoorSpine;
        if (auto* c = leftArmCloseDoorConstraint.Get()) c->weight = proxy->weightDoorLeftArm;
    }
    // Written as a negation so that a NaN weight also skips the pass.
    if (!(weight > 0)) return;
    // Later constraints see the bones the earlier ones already moved.
    IKConstraint* order[] = {spineCloseDoorConstraint.Get(), leftArmCloseDoorConstraint.Get(), hipConstraint.Get(),
                             leftArmConstraint.Get(), rightArmConstraint.Get()};
    for (IKConstraint* c : order)
        if (c) c->UpdateIK(weight);
}

#include "engine/physics/WheelCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::abs(slip);
    if (extremumSlip <= 0) return s > 0 ? (asymptoteSlip <= 0 || s >= asymptoteSlip ? asymptoteValue : extremumValue) : 0.f;
    if (s <= extremumSlip) {
        float u = s / extremumSlip;
        return extremumValue * u * (2.f - u);  // rises from 0 and flattens into the extremum
    }
    if (asymptoteSlip <= extremumSlip || s >= asymptoteSlip) return asymptoteValue;
    float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.f - 2.f * u);
}

WheelCollider::~WheelCollider() {
    if (registered_)
        if (auto* w = detail::FindWorld()) w->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
    registered_ = true;
    detail::World().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    registered_ = false;
    state_.grounded = false;
    if (auto* w = detail::FindWorld()) w->RemoveWheel(*this);
}

float WheelCollider::rpm() const { return state_.angularVelocity * 60.f / (2.f * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!state_.grounded) return false;
    hit = state_.hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = t.TransformPoint(center) - t.up() * state_.extension;
    rotation = t.rotation() * Quat::AngleAxis(steerAngle, Vec3::up) * Quat::AngleAxis(state_.spinAngle, Vec3::right);
}

Rigidbody* WheelCollider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

namespace detail {
namespace {
// Slip ratios divide by at least this ground speed, so a wheel at rest has no runaway slip.
constexpr float kMinSlipSpeed = 1.f;
constexpr int kSpinSubsteps = 10;

float Sign(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }
}  // namespace

void WorldImpl::SimulateWheels(float dt) {
    for (auto& up : bodies) {
        BodyRecord& body = *up;
        if (body.wheels.empty() || body.rb->isKinematic() || !body.inWorld) continue;
        bool driven = false;
        for (auto* w : body.wheels) driven |= std::abs(w->motorTorque) > 0 || std::abs(w->state().angularVelocity) > 0.01f;
        // A body asleep on its wheels stays asleep until something drives it.
        if (!body.body->isActive() && !driven) continue;
        if (driven) body.body->activate(true);
        for (auto* w : body.wheels) SimulateWheel(*w, body, dt);
    }
}

void WorldImpl::SimulateWheel(WheelCollider& w, BodyRecord& body, float dt) {
    WheelCollider::State& st = w.state();
    Transform& t = w.transform();
    btVector3 up = ToBt(t.up());
    btVector3 centre = ToBt(t.TransformPoint(w.center));
    float r = std::max(1e-3f, w.radius);
    float travel = std::max(0.f, w.suspensionDistance);

    QueryFilter filter;
    filter.solidsOnly = true;
    filter.ignoreBody = &body;
    filter.matrixLayer = w.sceneObject().layer;
    QueryHit hit;
    bool grounded = RayClosest(centre, centre - up * (travel + r), filter, hit);
    float extension = grounded ? std::clamp(hit.distance - r, 0.f, travel) : travel;
    float extensionSpeed = st.lastExtension >= 0 ? (extension - st.lastExtension) / dt : 0.f;
    st.lastExtension = extension;
    st.extension = extension;
    st.grounded = grounded;

    float inertia = 0.5f * std::max(0.01f, w.mass) * r * r;
    float omega = st.angularVelocity;
    float brake = std::max(0.f, w.brakeTorque);
    auto applyBrakeAndDamping = [&](float h) {
        omega /= 1.f + h * std::max(0.f, w.wheelDampingRate) / inertia;
        float stop = brake * h / inertia;
        omega = std::abs(omega) <= stop ? 0.f : omega - Sign(omega) * stop;
    };

    if (!grounded) {
        st.hit = WheelHit();
        omega += dt * w.motorTorque / inertia;
        applyBrakeAndDamping(dt);
    } else {
        float sprung = st.sprungMass > 0 ? st.sprungMass : body.rb->mass() * 0.25f;
        float weight = std::max(0.f, -ToBt(gravity).dot(up));
        float rest = std::clamp(w.suspensionSpring.targetPosition, 0.f, 1.f) * travel;
        float spring = sprung * weight + w.suspensionSpring.spring * (rest - extension) -
                       w.suspensionSpring.damper * extensionSpeed;
        float load = std::max(0.f, spring);

        btVector3 n = hit.normal;
        btVector3 heading = quatRotate(ToBt(Quat::AngleAxis(w.steerAngle, Vec3::up)), ToBt(Vec3::forward));
        heading = quatRotate(ToBt(t.rotation()), heading);
        btVector3 fwd = heading - n * heading.dot(n);
        if (fwd.length2() < 1e-8f) fwd = heading;
        fwd.normalize();
        btVector3 side = n.cross(fwd).normalized();

        btVector3 v = body.body->getVelocityInLocalPoint(hit.point - body.body->getCenterOfMassPosition());
        btRigidBody* ground = nullptr;
        if (hit.collider->body && !hit.collider->body->rb->isKinematic()) ground = hit.collider->body->body.get();
        if (hit.collider->body)
            v -= hit.collider->body->body->getVelocityInLocalPoint(hit.point -
                                                                   hit.collider->body->body->getCenterOfMassPosition());
        float vf = v.dot(fwd);
        float vs = v.dot(side);
        btVector3 base = centre - up * (extension + r);
        btVector3 at = base + up * w.forceAppPointDistance;
        // The mass this wheel moves along a direction at its contact: the body's turning
        // included, shared between the wheels that push together. Grip beyond what would stop
        // the slip within the step only makes the body overshoot.
        float wheelCount = static_cast<float>(std::max<size_t>(1, body.wheels.size()));
        auto shareAlong = [&](const btVector3& dir) {
            btVector3 arm = (at - body.body->getCenterOfMassPosition()).cross(dir);
            float inv = body.body->getInvMass() + arm.dot(body.body->getInvInertiaTensorWorld() * arm);
            return (inv > 0 ? 1.f / inv : sprung) / wheelCount;
        };
        float massForward = shareAlong(fwd);
        float massSide = shareAlong(side);

        // Spin and forward grip in small steps: the wheel is light next to the body, so its spin
        // settles against the ground far faster than one fixed step.
        float h = dt / kSpinSubsteps;
        float groundSpeed = vf;
        float forceSum = 0.f;
        float forwardSlip = 0.f;
        float stiffF = std::max(0.f, w.forwardFriction.stiffness);
        for (int i = 0; i < kSpinSubsteps; ++i) {
            float slip = omega * r - groundSpeed;
            forwardSlip = slip / std::max(std::abs(groundSpeed), kMinSlipSpeed);
            float grip = w.forwardFriction.Evaluate(forwardSlip) * stiffF * load;
            bool held = brake >= grip * r;
            float effective = 1.f / massForward + (held ? 0.f : r * r / inertia);
            float force = Sign(slip) * std::min(grip, std::abs(slip) / effective / h);
            omega += h * (w.motorTorque - force * r) / inertia;
            applyBrakeAndDamping(h);
            groundSpeed += force * h / massForward;
            forceSum += force;
        }
        float forwardForce = forceSum / kSpinSubsteps;

        float sidewaysSlip = vs / std::max(std::abs(vf), kMinSlipSpeed);
        float sideGrip = w.sidewaysFriction.Evaluate(sidewaysSlip) * std::max(0.f, w.sidewaysFriction.stiffness) * load;
        float sideForce = -Sign(vs) * std::min(sideGrip, massSide * std::abs(vs) / dt);

        btVector3 force = up * load + fwd * forwardForce + side * sideForce;
        body.body->applyForce(force, at - body.body->getCenterOfMassPosition());
        if (ground) {
            ground->applyForce(-force, hit.point - ground->getCenterOfMassPosition());
            ground->activate(true);
        }

        st.hit.point = ToEng(hit.point);
        st.hit.normal = ToEng(n);
        st.hit.forwardDir = ToEng(fwd);
        st.hit.sidewaysDir = ToEng(side);
        st.hit.force = load;
        st.hit.forwardSlip = forwardSlip;
        st.hit.sidewaysSlip = sidewaysSlip;
        st.hit.collider = Ref<Collider>(hit.collider->collider);
    }
    st.angularVelocity = omega;
    st.spinAngle = std::fmod(st.spinAngle + omega * dt * Mathf::Rad2Deg, 360.f);
}

}  // namespace detail
}  // namespace eng

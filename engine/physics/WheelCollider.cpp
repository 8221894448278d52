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

void WheelCollider::Register(bool on) {
    if (on == registered_) return;
    registered_ = on;
    if (on) {
        detail::World().AddWheel(*this);
    } else {
        state_.grounded = false;
        if (auto* w = detail::FindWorld()) w->RemoveWheel(*this);
    }
}

void WheelCollider::OnEnable() {
    if (enabled_) Register(true);
}

void WheelCollider::OnDisable() { Register(false); }

void WheelCollider::SetEnabled(bool value) {
    enabled_ = value;
    if (!value) Register(false);
    else if (IsAwake() && sceneObject().activeInHierarchy()) Register(true);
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

// One wheel during a step: where it touches, how it moves against the ground there, and what
// the suspension and the bump stop push with.
struct WheelContact {
    WheelCollider* wheel = nullptr;
    bool grounded = false;
    btVector3 point, normal, up, fwd, side, at;  // at: where the forces act on the body
    btVector3 velocity;                          // of the body against the ground at the point
    btVector3 groundVelocity{0, 0, 0};           // of the ground at the point
    btRigidBody* ground = nullptr;               // a dynamic ground body takes the reaction
    ColliderRecord* collider = nullptr;
    float extension = 0.f;                       // travel from the top, clamped to the suspension
    float penetration = 0.f;                     // of the ground into the fully compressed wheel
    float upDotN = 1.f;
    float sprung = 0.f;                          // the wheel's share of the body's mass
    float load = 0.f;                            // spring and damper, along the wheel's up
    float bump = 0.f;                            // bump stop, along the ground normal
    float hold = 0.f;                            // 1 when slow, 0 from kHoldSpeed on
    float holdForward = 0.f, holdSide = 0.f;     // static grip that keeps a slow wheel in place
    bool brakeHolds = false;                     // the static grip works along the ground too
};

namespace {
// Slip ratios divide by at least this ground speed, so a wheel at rest has no runaway slip.
constexpr float kMinSlipSpeed = 1.f;
// Below this ground speed the tyre holds like static friction, up to its peak grip; fully
// below half of it.
constexpr float kHoldSpeed = 1.f;
// Share of the bump stop's penetration pushed out per step, and the speed that push is held to,
// so the push out never throws the body.
constexpr float kBumpRecovery = 0.3f;
constexpr float kBumpRecoverySpeed = 0.5f;
constexpr int kSolverIterations = 8;
constexpr int kSpinSubsteps = 10;

float Sign(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }

float InverseMassAlong(const btRigidBody& body, const btVector3& at, const btVector3& dir) {
    btVector3 arm = (at - body.getCenterOfMassPosition()).cross(dir);
    return body.getInvMass() + arm.dot(body.getInvInertiaTensorWorld() * arm);
}

// The mass a wheel moves along a direction at its contact: the body's turning included, shared
// between the wheels that push together. Grip beyond what would stop the slip within the step
// only makes the body overshoot.
float MassAlong(const btRigidBody& body, const btVector3& at, const btVector3& dir, float fallback, float wheels) {
    float inv = InverseMassAlong(body, at, dir);
    return (inv > 0 ? 1.f / inv : fallback) / wheels;
}

// Grip of each direction under combined slip: the slips are measured against their extremums,
// the curves read at the combined amount and the grip shared out by direction, so a wheel that
// locks or spins loses its side grip and one that slides sideways loses its drive. Either slip
// alone reads its own curve unchanged.
// Returns the forward grip, or the sideways one when `sideways`.
float CombinedGrip(const WheelColliderSettings& w, float forwardSlip, float sidewaysSlip, float load, bool sideways) {
    float ef = w.forwardFriction.extremumSlip > 0 ? w.forwardFriction.extremumSlip : 1.f;
    float es = w.sidewaysFriction.extremumSlip > 0 ? w.sidewaysFriction.extremumSlip : 1.f;
    float xf = forwardSlip / ef, xs = sidewaysSlip / es;
    float rho = std::sqrt(xf * xf + xs * xs);
    if (rho <= 1e-6f) return 0.f;
    const WheelFrictionCurve& c = sideways ? w.sidewaysFriction : w.forwardFriction;
    return c.Evaluate(rho * (sideways ? es : ef)) * std::max(0.f, c.stiffness) * load * std::abs(sideways ? xs : xf) / rho;
}

float PeakGrip(const WheelFrictionCurve& c, float load) {
    return std::max(c.extremumValue, c.asymptoteValue) * std::max(0.f, c.stiffness) * load;
}

void SpinDown(const WheelCollider& w, float& omega, float inertia, float h) {
    omega /= 1.f + h * std::max(0.f, w.wheelDampingRate) / inertia;
    float stop = std::max(0.f, w.brakeTorque) * h / inertia;
    omega = std::abs(omega) <= stop ? 0.f : omega - Sign(omega) * stop;
}

float SpinInertia(const WheelCollider& w) {
    float r = std::max(1e-3f, w.radius);
    return 0.5f * std::max(0.01f, w.mass) * r * r;
}
}  // namespace

void WorldImpl::SimulateWheels(float dt) {
    std::vector<WheelContact> contacts;
    for (auto& up : bodies) {
        BodyRecord& body = *up;
        if (body.wheels.empty() || body.rb->isKinematic() || !body.inWorld) continue;
        bool driven = false;
        for (auto* w : body.wheels) driven |= std::abs(w->motorTorque) > 0;
        // A body asleep on its wheels stays asleep until a motor drives it, and a driven one stays
        // awake; one left standing (or creeping below the sleep speeds) falls asleep.
        if (!body.body->isActive() && !driven) continue;
        if (driven) body.body->activate(true);
        contacts.assign(body.wheels.size(), WheelContact());
        for (size_t i = 0; i < body.wheels.size(); ++i) SenseGround(*body.wheels[i], body, contacts[i]);
        SolveContacts(body, contacts, dt);
        for (auto& c : contacts) {
            WheelCollider::State& st = c.wheel->state();
            if (c.grounded) {
                Grip(body, c, dt);
            } else {
                st.hit = WheelHit();
                st.angularVelocity += dt * c.wheel->motorTorque / SpinInertia(*c.wheel);
                SpinDown(*c.wheel, st.angularVelocity, SpinInertia(*c.wheel), dt);
            }
            st.spinAngle = std::fmod(st.spinAngle + st.angularVelocity * dt * Mathf::Rad2Deg, 360.f);
        }
    }
}

void WorldImpl::SenseGround(WheelCollider& w, BodyRecord& body, WheelContact& c) {
    WheelCollider::State& st = w.state();
    Transform& t = w.transform();
    btVector3 up = ToBt(t.up());
    btVector3 centre = ToBt(t.TransformPoint(w.center));
    float r = std::max(1e-3f, w.radius);
    float travel = std::max(0.f, w.suspensionDistance);
    c.wheel = &w;

    // From the top of the fully compressed wheel, so ground that rises past the end of the travel
    // is still seen and the bump stop can push the wheel out of it.
    QueryFilter filter;
    filter.solidsOnly = true;
    filter.ignoreBody = &body;
    filter.matrixLayer = w.sceneObject().layer;
    QueryHit hit;
    c.grounded = RayClosest(centre + up * r, centre - up * (travel + r), filter, hit);
    float below = c.grounded ? hit.distance - 2.f * r : travel;  // ground under the compressed wheel's base
    st.extension = std::clamp(below, 0.f, travel);
    st.grounded = c.grounded;
    if (!c.grounded) return;

    c.point = hit.point;
    c.normal = hit.normal;
    c.up = up;
    c.collider = hit.collider;
    c.extension = st.extension;
    c.penetration = std::max(0.f, -below);
    btVector3 heading =
        quatRotate(ToBt(t.rotation()), quatRotate(ToBt(Quat::AngleAxis(w.steerAngle, Vec3::up)), ToBt(Vec3::forward)));
    c.fwd = heading - c.normal * heading.dot(c.normal);
    if (c.fwd.length2() < 1e-8f) c.fwd = heading;
    c.fwd.normalize();
    c.side = c.normal.cross(c.fwd).normalized();
    c.at = centre - up * (c.extension + r) + up * w.forceAppPointDistance;
    btRigidBody& rb = *body.body;
    c.velocity = rb.getVelocityInLocalPoint(hit.point - rb.getCenterOfMassPosition());
    if (BodyRecord* g = hit.collider->body) {
        c.groundVelocity = g->body->getVelocityInLocalPoint(hit.point - g->body->getCenterOfMassPosition());
        c.velocity -= c.groundVelocity;
        if (!g->rb->isKinematic()) c.ground = g->body.get();
    }

    // Suspension: the damper takes the rate at which the ground closes in, which stays true when
    // the travel runs out.
    c.sprung = st.sprungMass > 0 ? st.sprungMass : body.rb->mass() * 0.25f;
    c.upDotN = std::max(0.2f, up.dot(c.normal));
    float rate = c.velocity.dot(c.normal) / c.upDotN;  // of the extension
    float weight = std::max(0.f, -ToBt(gravity).dot(up));
    float rest = std::clamp(w.suspensionSpring.targetPosition, 0.f, 1.f) * travel;
    c.load = std::max(0.f, c.sprung * weight + w.suspensionSpring.spring * (rest - c.extension) -
                               w.suspensionSpring.damper * rate);
}

// The contacts that act like rigid ones, solved over all the body's wheels together as impulses on
// a copy of its motion, after gravity and the springs:
// - bump stops: a wheel at the end of its travel stops the ground's approach within the step and
//   pushes out what went past, so a ramp or a landing never reaches the body;
// - holding: a slow wheel keeps its place on the ground sideways, and along the ground too while
//   its brake holds it, up to the tyre's peak grip, so a braked car parks on a slope.
void WorldImpl::SolveContacts(BodyRecord& body, std::vector<WheelContact>& contacts, float dt) {
    btRigidBody& rb = *body.body;
    btVector3 com = rb.getCenterOfMassPosition();
    const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
    float invMass = rb.getInvMass();
    if (invMass <= 0) return;
    btVector3 v = rb.getLinearVelocity() + (body.rb->useGravity() ? ToBt(gravity) * dt : btVector3(0, 0, 0));
    btVector3 w = rb.getAngularVelocity();
    auto push = [&](const WheelContact& c, const btVector3& impulse) {
        v += impulse * invMass;
        w += invI * (c.at - com).cross(impulse);
    };
    auto velocityAt = [&](const WheelContact& c) { return v + w.cross(c.at - com) - c.groundVelocity; };
    // Moves the velocity at the contact along dir to target, keeping the total in [lo, hi].
    auto solve = [&](const WheelContact& c, const btVector3& dir, float target, float& total, float lo, float hi) {
        float inv = InverseMassAlong(rb, c.at, dir);
        if (inv <= 0) return;
        float next = std::clamp(total + (target - velocityAt(c).dot(dir)) / inv, lo, hi);
        push(c, dir * (next - total));
        total = next;
    };
    for (auto& c : contacts)
        if (c.grounded) push(c, c.up * (c.load * dt));

    std::vector<float> bump(contacts.size(), 0.f);
    for (int it = 0; it < kSolverIterations; ++it)
        for (size_t i = 0; i < contacts.size(); ++i) {
            WheelContact& c = contacts[i];
            if (!c.grounded || c.extension > 0) continue;
            float out = std::min(kBumpRecovery * c.penetration / dt, kBumpRecoverySpeed);
            solve(c, c.normal, out, bump[i], 0.f, 1e30f);
        }

    std::vector<float> fwd(contacts.size(), 0.f), side(contacts.size(), 0.f);
    std::vector<float> fwdLimit(contacts.size(), 0.f), sideLimit(contacts.size(), 0.f);
    bool any = false;
    for (size_t i = 0; i < contacts.size(); ++i) {
        WheelContact& c = contacts[i];
        c.bump = bump[i] / dt;
        if (!c.grounded) continue;
        btVector3 slide = c.velocity - c.normal * c.velocity.dot(c.normal);
        c.hold = std::clamp(2.f - 2.f * slide.length() / kHoldSpeed, 0.f, 1.f);
        if (c.hold <= 0) continue;
        const WheelCollider& wheel = *c.wheel;
        float normalLoad = c.load * c.upDotN + c.bump;
        float brakeHold = (std::max(0.f, wheel.brakeTorque) - std::abs(wheel.motorTorque)) / std::max(1e-3f, wheel.radius);
        fwdLimit[i] = std::clamp(brakeHold, 0.f, PeakGrip(wheel.forwardFriction, normalLoad)) * dt;
        c.brakeHolds = fwdLimit[i] > 0;
        sideLimit[i] = PeakGrip(wheel.sidewaysFriction, normalLoad) * dt;
        any = true;
    }
    if (!any) return;
    for (int it = 0; it < kSolverIterations; ++it)
        for (size_t i = 0; i < contacts.size(); ++i) {
            WheelContact& c = contacts[i];
            if (c.hold <= 0) continue;
            solve(c, c.side, 0.f, side[i], -sideLimit[i], sideLimit[i]);
            if (c.brakeHolds) solve(c, c.fwd, 0.f, fwd[i], -fwdLimit[i], fwdLimit[i]);
        }
    for (size_t i = 0; i < contacts.size(); ++i) {
        contacts[i].holdForward = fwd[i] / dt;
        contacts[i].holdSide = side[i] / dt;
    }
}

void WorldImpl::Grip(BodyRecord& body, WheelContact& c, float dt) {
    WheelCollider& w = *c.wheel;
    WheelCollider::State& st = w.state();
    btRigidBody& rb = *body.body;
    btVector3 g = body.rb->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0);
    float r = std::max(1e-3f, w.radius);
    float inertia = SpinInertia(w);
    float sprung = c.sprung;
    float wheels = static_cast<float>(std::max<size_t>(1, body.wheels.size()));
    float normalLoad = c.load * c.upDotN + c.bump;

    float vf = c.velocity.dot(c.fwd);
    float vs = c.velocity.dot(c.side);
    float gf = g.dot(c.fwd), gs = g.dot(c.side);
    float massForward = MassAlong(rb, c.at, c.fwd, sprung, wheels);
    float massSide = MassAlong(rb, c.at, c.side, sprung, wheels);
    float sidewaysSlip = vs / std::max(std::abs(vf), kMinSlipSpeed);

    // Spin and forward grip in small steps: the wheel is light next to the body, so its spin
    // settles against the ground far faster than one fixed step.
    float omega = st.angularVelocity;
    float brake = std::max(0.f, w.brakeTorque);
    float h = dt / kSpinSubsteps;
    float groundSpeed = vf;
    float forceSum = 0.f;
    float forwardSlip = 0.f;
    for (int i = 0; i < kSpinSubsteps; ++i) {
        float slip = omega * r - groundSpeed;
        forwardSlip = slip / std::max(std::abs(groundSpeed), kMinSlipSpeed);
        float grip = CombinedGrip(w, forwardSlip, sidewaysSlip, normalLoad, false);
        // A wheel the brake holds moves with the ground: what stops the slip, gravity's pull
        // along the ground included.
        float holdForce = massForward * slip / h - sprung * gf;
        bool held = brake > std::abs(w.motorTorque) &&
                    brake - std::abs(w.motorTorque) >= std::min(std::abs(holdForce), grip) * r;
        float force;
        if (held) {
            force = std::clamp(holdForce, -grip, grip);
        } else {
            float effective = 1.f / massForward + r * r / inertia;
            force = Sign(slip) * std::min(grip, std::abs(slip) / effective / h);
        }
        omega += h * (w.motorTorque - force * r) / inertia;
        SpinDown(w, omega, inertia, h);
        groundSpeed += (force + sprung * gf) * h / massForward;
        forceSum += force;
    }
    // Slow, the static grip of the contact solve takes over.
    float forwardForce = forceSum / kSpinSubsteps;
    if (c.brakeHolds) forwardForce = c.hold * c.holdForward + (1.f - c.hold) * forwardForce;

    // Sideways: what stops the slide within the step, gravity's pull across the slope included,
    // up to the combined grip; slow, the static grip of the contact solve.
    float sideGrip = CombinedGrip(w, forwardSlip, sidewaysSlip, normalLoad, true);
    float sideForce = std::clamp(-massSide * vs / dt - sprung * gs, -sideGrip, sideGrip);
    sideForce = c.hold * c.holdSide + (1.f - c.hold) * sideForce;

    btVector3 force = c.up * c.load + c.normal * c.bump + c.fwd * forwardForce + c.side * sideForce;
    rb.applyForce(force, c.at - rb.getCenterOfMassPosition());
    if (c.ground) {
        c.ground->applyForce(-force, c.point - c.ground->getCenterOfMassPosition());
        c.ground->activate(true);
    }

    st.angularVelocity = omega;
    st.hit.point = ToEng(c.point);
    st.hit.normal = ToEng(c.normal);
    st.hit.forwardDir = ToEng(c.fwd);
    st.hit.sidewaysDir = ToEng(c.side);
    st.hit.force = normalLoad;
    st.hit.forwardSlip = forwardSlip;
    st.hit.sidewaysSlip = sidewaysSlip;
    st.hit.collider = Ref<Collider>(c.collider->collider);
}

}  // namespace detail
}  // namespace eng

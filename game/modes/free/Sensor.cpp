/*
 * Works out steering and throttle for a bot at every physics step. PickTarget chooses what to
 * chase, CastRays looks for things to avoid, and Steer heads for the target only if the rays found
 * nothing. That order matters, because CastRays sets the avoiding flag that Steer reads. The
 * results are left in targetSteerAngle and throttleMultiplier.
 */
#include "game/modes/free/Sensor.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/util/ListExtension.hpp"

namespace {
constexpr eng::Vector3 kUp{0, 1, 0};

class WorldQueries : public SensorQueries {
public:
    explicit WorldQueries(eng::Transform& self) : self_(&self) {}
    // Anything under the same root transform counts as the truck itself.
    bool Own(const eng::RaycastHit& h) const {
        auto* c = h.collider.Get();
        auto* root = self_.Get();
        return c && root && &c->transform().root() == &root->root();
    }
    bool Raycast(eng::Vector3 origin, eng::Vector3 direction, float length, eng::RaycastHit& hit) override {
        // All hits are fetched, not just one, so that the truck's own colliders cannot hide what
        // lies beyond them. hit is left untouched when nothing foreign is found.
        for (auto& h : eng::Physics::RaycastAll(origin, direction, length, eng::LayerMask::DefaultRaycastLayers(),
                                                eng::QueryTriggerInteraction::Ignore))
            if (!Own(h)) {
                hit = h;
                return true;
            }
        return false;
    }
    std::vector<eng::RaycastHit> SphereCastAll(eng::Vector3 origin, float radius, eng::Vector3 direction) override {
        std::vector<eng::RaycastHit> out;
        for (auto& h : eng::Physics::SphereCastAll(origin, radius, direction, eng::Physics::kMaxDistance,
                                                   eng::LayerMask::DefaultRaycastLayers(),
                                                   eng::QueryTriggerInteraction::Ignore))
            if (!Own(h)) out.push_back(h);
        return out;
    }

private:
    eng::Ref<eng::Transform> self_;
};
}  // namespace


void Sensor::SetTarget(eng::Transform* target) {
    // targetTrans may change at each step; cacheTargetTrans keeps this target to fall back on.
    targetTrans = target;
    cacheTargetTrans = target;
}

Sensor::FreeModeObjectType Sensor::GetInteractObjectType(const eng::SceneObject& o) {
    if (o.CompareTag("Obstacle")) return FreeModeObjectType::Obstacle;
    if (o.CompareTag("Hitable")) return FreeModeObjectType::Hitable;
    if (o.CompareTag("DirtRoad")) return FreeModeObjectType::DirtRoad;
    if (o.CompareTag("Vehicle")) return FreeModeObjectType::Vehicle;
    return FreeModeObjectType::None;
}

void Sensor::FixedUpdate() {
    WorldQueries world(transform());
    // An injected query object takes the place of the physics world; otherwise the local one
    // serves for this step only.
    SensorQueries& q = queries ? *queries : world;
    PickTarget(q);
    CastRays(q);
    Steer();
}

void Sensor::PickTarget(SensorQueries& q) {
    hitableObjects.clear();
    eng::Transform& t = transform();
    for (auto& hit : q.SphereCastAll(t.position(), radiusRaycast, t.forward())) {
        auto* c = hit.collider.Get();
        if (!c || GetInteractObjectType(c->sceneObject()) != FreeModeObjectType::Hitable) continue;
        if (eng::Vec3::SignedAngle(hit.point - t.position(), t.forward(), kUp) <= maxSteerAngle)
            hitableObjects.emplace_back(&c->transform());
    }
    if (!hitableObjects.empty()) {
        // Shuffled at every step, so with several candidates the choice can change from one step
        // to the next.
        ListExtension::Shuffle(hitableObjects);
        targetTrans = hitableObjects.front();
    } else {
        targetTrans = cacheTargetTrans;
    }
}

void Sensor::CastRays(SensorQueries& q) {
    eng::Transform& t = transform();
    eng::Vector3 f = t.forward(), up = t.up(), right = t.right();
    eng::Vector3 flat{f.x, 0, f.z};
    // The heading is flattened so a pitched truck still looks level. If it points almost straight
    // up or down there is no usable heading, and world z is taken.
    sensorDirection = eng::Vec3::SqrMagnitude(flat) > 1e-8f ? eng::Vec3::Normalized(flat) : eng::Vector3(0, 0, 1);
    avoiding = false;
    // The steering factor: positive turns right, negative turns left, and it is multiplied by
    // maxSteerAngle at the end.
    float m = 0;
    eng::Vector3 p = t.position();
    eng::Vector3 c = p + f * frontCenterSensorPos.z + up * frontCenterSensorPos.y;
    auto rear = [&](eng::Vector3 at) { return p + f * at.z + up * at.y + right * at.x; };
    auto turned = [&](float degrees) { return eng::Quat::AngleAxis(degrees, up) * sensorDirection; };
    // A side hit on something tagged "Obstacle" ends that side's search but adds no push. The
    // front ray does not make this test.
    auto counts = [](const eng::RaycastHit& h) {
        auto* col = h.collider.Get();
        return col && !col->sceneObject().CompareTag("Obstacle");
    };
    eng::RaycastHit hit;

    if (q.Raycast(c, sensorDirection, 0.8f * sensorLength, hit)) {
        avoiding = true;
        // At 2 to 3, a front hit outweighs the side pushes of at most 1 each, so they can weaken
        // the turn but not reverse it.
        m = eng::Random::Range(2.f, 3.f);
        if (canFlee && eng::Vec3::SignedAngle(hit.point - c, hit.normal, eng::Vector3(0, 0, 1)) < 0) m = -m;
        angleWithNormal = eng::Vec3::SignedAngle(t.InverseTransformPoint(hit.point), hit.normal, right);
        // A positive angle slows the truck in proportion, 90 degrees giving 0.5; zero or less
        // keeps full throttle.
        throttleMultiplier = angleWithNormal > 0 ? angleWithNormal / 180.f : 1.f;
    } else {
        m = 0;
        throttleMultiplier = 1;
    }

    // One side: the first ray that hits decides how much it pushes the other way.
    auto side = [&](float sign, eng::Vector3 from, eng::Vector3 rearFrom) {
        // Ordered from the strongest push to the weakest, as the search stops at the first hit. If
        // the right side's straight ray is clear and its first angled one hits, m drops by 0.5 and
        // the truck steers left.
        struct Ray {
            eng::Vector3 origin, direction;
            float length, push;
        } rays[] = {{from, sensorDirection, sensorLength, 1.f},
                    {from, turned(sign * frontSideAngle), sensorLength, 0.5f},
                    {from, turned(sign * frontSideAngle2), 0.5f * sensorLength, 0.25f},
                    {rearFrom, turned(sign * rearSideAngle), 0.4f * sensorLength, 0.25f}};
        for (auto& r : rays)
            if (q.Raycast(r.origin, r.direction, r.length, hit)) {
                if (counts(hit)) {
                    m -= sign * r.push;
                    avoiding = true;
                }
                return;
            }
    };
    eng::Vector3 rightPoint = c + right * frontSideSensorPos, leftPoint = c - right * frontSideSensorPos;
    side(1, rightPoint, rear(rearRightSensorLocation));
    side(-1, leftPoint, rear(rearLeftSensorLocation));

    // This repeats the left side's first ray, which has already added 1 to m. A sum of 0 therefore
    // means the right side took away a full 1: both sides are blocked and the centre is clear. The
    // normal's world x then breaks the tie.
    if (q.Raycast(leftPoint, sensorDirection, sensorLength, hit) && m == 0 && counts(hit)) {
        avoiding = true;
        throttleMultiplier = 1;
        m = hit.normal.x < 0 ? -1.f : 1.f;
    }
    // Opposite pushes may cancel out, as with 0.5 on each side; the angle is then 0 and the truck
    // holds its course.
    if (avoiding) targetSteerAngle = m * maxSteerAngle;
}

void Sensor::Steer() {
    if (avoiding) return;
    if (auto* target = targetTrans.Get()) {
        eng::Vector3 local = transform().InverseTransformPoint(target->position());
        float d = eng::Vec3::Magnitude(local);
        // The sideways share of the distance sets the angle: a target at local (3, 0, 4) is 5 away
        // and gives 0.6 of maxSteerAngle. The check avoids dividing by zero when the truck is on
        // the target.
        targetSteerAngle = d > 1e-6f ? local.x / d * maxSteerAngle : 0.f;
    } else {
        // With nothing to chase, a new random angle is drawn at every physics step.
        targetSteerAngle = eng::Random::Range(-maxSteerAngle, maxSteerAngle);
    }
}

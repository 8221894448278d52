#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Types.hpp"

namespace eng {

// Curves of one transform, addressed by its path below the animator's object ("" is the object itself).
struct TransformCurves {
    std::string path;
    bool hasPosition = false;
    bool hasRotation = false;
    AnimationCurve position[3];  // local x, y, z
    AnimationCurve rotation[3];  // local Euler angles in degrees (applied z, x, y)

    Vector3 SamplePosition(float t) const;
    Quaternion SampleRotation(float t) const;
};

// A float field of a component on the object at path (see AnimatedFields).
struct FloatCurve {
    std::string path;
    std::string field;
    AnimationCurve curve;
};

// One key of a keyed track built in code.
template <class V>
struct Key {
    float time;
    V value;
};

// Keyframed motion of bones and fields, with events; clips are built in code.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop) : name(std::move(name)), length(length), loop(loop) {}

    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<TransformCurves> transforms;
    std::vector<FloatCurve> floats;

    // Smooth keys through the given values; a looping clip joins its ends without a kink.
    void SetRotationKeys(const std::string& path, std::vector<Key<Vector3>> keys);
    void SetPositionKeys(const std::string& path, std::vector<Key<Vector3>> keys);
    void SetFloatKeys(const std::string& path, const std::string& field, std::vector<Key<float>> keys);
    // Straight segments between keys (for weights that ramp).
    void SetFloatKeysLinear(const std::string& path, const std::string& field, std::vector<Key<float>> keys);
    // A constant pose for a whole clip.
    void SetRotation(const std::string& path, Vector3 euler) { SetRotationKeys(path, {{0, euler}}); }
    TransformCurves& Transform(const std::string& path);

    // Kept in time order.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& events() const { return events_; }

    AnimationCurve SmoothCurve(const std::vector<Key<float>>& keys) const;

private:
    std::vector<AnimationEvent> events_;
};

}  // namespace eng

/*
 * Turns keys written in code into a clip's curves and samples transform tracks back as poses. The
 * setters find or create the track for a path, or for a path and field, and replace its curve, so
 * the later keys win. SmoothCurve reads loop and length while it builds, so both must be set
 * before the smooth setters run.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>

#include "engine/math/Quat.hpp"

namespace eng {

Vector3 TransformCurves::SamplePosition(float t) const {
    return {position[0].Evaluate(t), position[1].Evaluate(t), position[2].Evaluate(t)};
}

Quaternion TransformCurves::SampleRotation(float t) const {
    // Each angle is interpolated by itself, so a key at 350 followed by one at 10 swings back
    // through 340 degrees; write 370 to go on forward.
    return Quat::Euler(rotation[0].Evaluate(t), rotation[1].Evaluate(t), rotation[2].Evaluate(t));
}

// The reference points into the vector, so adding another path may invalidate it.
TransformCurves& AnimationClip::Transform(const std::string& path) {
    for (auto& t : transforms)
        if (t.path == path) return t;
    transforms.push_back(TransformCurves{});
    transforms.back().path = path;
    return transforms.back();
}

// Key times must rise, as inner slopes divide by the time between the neighbours. End keys that
// are not joined get slope 0.
AnimationCurve AnimationClip::SmoothCurve(const std::vector<Key<float>>& keys) const {
    std::vector<Keyframe> out;
    size_t n = keys.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        float slope = 0;
        if (n > 1) {
            // Catmull-Rom slopes; a looping clip wraps its first and last keys onto each other.
            bool joined = loop && n > 2 && keys.front().time <= 0 && keys.back().time >= length;
            if (i > 0 && i + 1 < n) {
                slope = (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
            } else if (joined) {
                const auto& next = keys[1];
                const auto& prev = keys[n - 2];
                // Time from the second-last key across the seam to the second. With length 2 and
                // values 0, 4, 2, 0 at 0, 0.5, 1.5, 2 the span is 1, so both ends get slope 2.
                float span = next.time + (length - prev.time);
                if (span > 0) slope = (next.value - prev.value) / span;
            }
        }
        out.push_back({keys[i].time, keys[i].value, slope, slope});
    }
    return AnimationCurve(std::move(out));
}

void AnimationClip::SetRotationKeys(const std::string& path, std::vector<Key<Vector3>> keys) {
    auto& t = Transform(path);
    t.hasRotation = true;
    for (int c = 0; c < 3; ++c) {
        std::vector<Key<float>> axis;
        for (auto& k : keys) axis.push_back({k.time, k.value[c]});
        t.rotation[c] = SmoothCurve(axis);
    }
}

void AnimationClip::SetPositionKeys(const std::string& path, std::vector<Key<Vector3>> keys) {
    auto& t = Transform(path);
    t.hasPosition = true;
    for (int c = 0; c < 3; ++c) {
        std::vector<Key<float>> axis;
        for (auto& k : keys) axis.push_back({k.time, k.value[c]});
        t.position[c] = SmoothCurve(axis);
    }
}

namespace {
FloatCurve& FindFloat(std::vector<FloatCurve>& floats, const std::string& path, const std::string& field) {
    for (auto& f : floats)
        if (f.path == path && f.field == field) return f;
    floats.push_back({path, field, {}});
    return floats.back();
}
}  // namespace

void AnimationClip::SetFloatKeys(const std::string& path, const std::string& field, std::vector<Key<float>> keys) {
    FindFloat(floats, path, field).curve = SmoothCurve(keys);
}

void AnimationClip::SetFloatKeysLinear(const std::string& path, const std::string& field,
                                       std::vector<Key<float>> keys) {
    std::vector<Keyframe> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        float in = 0, outT = 0;
        // The floor keeps two keys at the same time from dividing by zero. Values 0, 1, 1 at 0,
        // 0.5, 2 give the middle key slope 2 in and 0 out.
        if (i > 0) in = (keys[i].value - keys[i - 1].value) / std::max(1e-6f, keys[i].time - keys[i - 1].time);
        if (i + 1 < keys.size())
            outT = (keys[i + 1].value - keys[i].value) / std::max(1e-6f, keys[i + 1].time - keys[i].time);
        out.push_back({keys[i].time, keys[i].value, in, outT});
    }
    FindFloat(floats, path, field).curve = AnimationCurve(std::move(out));
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // Inserting after events of equal time keeps those in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

}  // namespace eng

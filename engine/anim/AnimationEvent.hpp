#pragma once
#include <string>
#include <string_view>

namespace eng {

// A moment in a clip that calls a method, by name, on the components of the animator's object.
struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

// Implemented by components that receive clip events: runs the method named by the event and
// returns false when this component has no method of that name.
class AnimationEventTarget {
public:
    virtual ~AnimationEventTarget() = default;
    virtual bool InvokeAnimationEvent(std::string_view functionName, const AnimationEvent& event) = 0;
};

// Implemented by components whose float fields clips may animate: the field of that name, or null.
class AnimatedFields {
public:
    virtual ~AnimatedFields() = default;
    virtual float* AnimatedField(std::string_view name) = 0;
};

}  // namespace eng

#pragma once
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Graphic;

// The top graphic under a screen point.
struct RaycastResult {
    Ref<SceneObject> sceneObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition{0, 0};
    int sortingOrder = 0;
    int depth = 0;  // draw order inside its canvas; higher is on top
    bool IsValid() const { return static_cast<bool>(sceneObject); }
};

// One pointer (a finger, or the mouse as a finger) as the UI routes it.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;     // what the pointer is over
    Ref<SceneObject> pointerPress;     // what took the press
    Ref<SceneObject> rawPointerPress;  // what was hit at the press
    Ref<SceneObject> pointerDrag;      // what takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last click
    bool used = false;
    void Use() { used = true; }
};

// Handlers: a component on the object hit (or on a parent of it) that implements one of these gets
// the event. Only active, enabled components are asked.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent to the drag target at the press, before any drag starts (a scroll view stops coasting).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

namespace ExecuteEvents {

bool CanHandle(const Component& component);

// Sends the event to every handler on `target`; true when there was one.
template <class Handler, class Fn>
bool Execute(SceneObject* target, Fn&& fn) {
    if (!target || !target->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<Handler*>(c.get()) && CanHandle(*c)) handlers.emplace_back(c.get());
    for (auto& r : handlers)
        if (auto* c = r.Get(); c && CanHandle(*c)) fn(*dynamic_cast<Handler*>(c));
    return !handlers.empty();
}

// The object itself or its nearest parent that has a handler.
template <class Handler>
SceneObject* GetEventHandler(SceneObject* root) {
    for (SceneObject* o = root; o; o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr)
        for (auto& c : o->components())
            if (dynamic_cast<Handler*>(c.get()) && CanHandle(*c)) return o;
    return nullptr;
}

// Sends the event to the nearest handler from `root` up; returns the object that took it.
template <class Handler, class Fn>
SceneObject* ExecuteHierarchy(SceneObject* root, Fn&& fn) {
    SceneObject* target = GetEventHandler<Handler>(root);
    if (target) Execute<Handler>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace eng

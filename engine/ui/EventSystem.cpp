/*
 * Keeps the registered canvases, lays them out, and turns touches into pointer events. In the
 * input phase ProcessTouches hit-tests each touch through Raycast and passes it to Pressed, Moved
 * or Released, which share one PointerEventData per finger, held in pointers_ from press to
 * release. Hit testing relies on Canvases and ForEachGraphic both giving back-to-front order.
 * Press feeds a made-up pointer through the same Pressed and Released, so scripted taps follow the
 * same handler rules as real ones.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

namespace eng {

bool ExecuteEvents::CanHandle(const Component& component) {
    if (!component.sceneObject().activeInHierarchy()) return false;
    // Other components have no enabled flag to check here, so an active object is enough for them.
    if (component.IsBehaviour()) return static_cast<const Behaviour&>(component).enabled();
    return true;
}

// The input module must read the devices before the UI routes them: it is made first.
EventSystem::EventSystem() { Runtime::Current().GetSubsystem<Input>(); }

EventSystem& EventSystem::Current() { return Runtime::Current().GetSubsystem<EventSystem>(); }

void EventSystem::Run(FramePhase phase) {
    if (phase == FramePhase::Input) {
        // Layout comes first so that the hit tests use rectangles that fit the current screen.
        Layout();
        ProcessTouches();
    } else if (phase == FramePhase::PreRender) {
        // Done again because code that ran since the input phase may have moved or resized things.
        Layout();
    }
}

void EventSystem::OnSceneUnloading() {
    // The objects the pointers point at are about to go; fingers still down start afresh.
    pointers_.clear();
}

// ---------------------------------------------------------------- canvases and layout

void EventSystem::Register(Canvas& canvas) {
    // A second registration of the same canvas is ignored, otherwise it would be laid out and
    // hit-tested twice.
    for (auto& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void EventSystem::Unregister(Canvas& canvas) {
    // References to canvases that no longer exist are swept out in the same pass.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> EventSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order() < b->order();
    });
    return out;
}

void EventSystem::Layout() {
    // Parents are laid out before their children, and an inactive object cuts off its whole
    // subtree.
    std::function<void(Transform&)> walk = [&](Transform& t) {
        if (!t.sceneObject().activeInHierarchy()) return;
        if (auto* rt = t.sceneObject().GetComponent<RectTransform>()) rt->ApplyLayout();
        for (auto* child : t.children()) walk(*child);
    };
    for (Canvas* c : Canvases()) {
        c->UpdateGeometry();
        walk(c->transform());
    }
}

void EventSystem::ForEachGraphic(Canvas& canvas,
                                 const std::function<void(Graphic&, const GraphicPlacement&)>& fn) const {
    // One placement is shared by the whole walk: depth keeps counting across objects, while masks
    // and clipRect are put back when a masked subtree is done.
    GraphicPlacement place;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        SceneObject& o = t.sceneObject();
        if (!o.activeInHierarchy()) return;
        auto* mask = o.GetComponent<RectMask2D>();
        const RectTransform* maskRect = nullptr;
        std::optional<Rect> savedClip = place.clipRect;
        if (mask && mask->enabled()) maskRect = o.GetComponent<RectTransform>();
        if (maskRect) {
            Rect r = maskRect->ScreenRect();
            if (place.clipRect) {
                Rect c = *place.clipRect;
                // Clamping the far edges keeps a disjoint overlap empty instead of negative: a
                // clip of x 0 to 100 with a mask of 150 to 200 gives 150 to 150.
                float x0 = std::max(c.XMin(), r.XMin()), y0 = std::max(c.YMin(), r.YMin());
                float x1 = std::max(x0, std::min(c.XMax(), r.XMax())), y1 = std::max(y0, std::min(c.YMax(), r.YMax()));
                r = Rect::MinMaxRect(x0, y0, x1, y1);
            }
            place.clipRect = r;
            place.masks.push_back(maskRect);
        }
        // The mask is already in force here, so it also applies to the graphics on its own object.
        for (auto* g : o.GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            fn(*g, place);
            ++place.depth;
        }
        // Iterates over a copy so that a callback that adds or reorders children does not upset
        // the loop.
        for (auto* child : std::vector<Transform*>(t.children())) walk(*child);
        if (maskRect) place.masks.pop_back();
        place.clipRect = savedClip;
    };
    walk(canvas.transform());
}

// ---------------------------------------------------------------- hit test

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> hits;
    for (Canvas* canvas : Canvases()) {
        ForEachGraphic(*canvas, [&](Graphic& g, const GraphicPlacement& place) {
            if (!g.raycastTarget) return;
            RectTransform* rt = g.rectTransform();
            if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint)) return;
            // The point must lie inside every mask in force, so a graphic scrolled out of view
            // takes no touches.
            for (auto* m : place.masks)
                if (!RectTransformUtility::RectangleContainsScreenPoint(*m, screenPoint)) return;
            if (!CanvasGroup::BlocksRaycasts(g.sceneObject())) return;
            RaycastResult r;
            r.sceneObject = Ref<SceneObject>(&g.sceneObject());
            r.graphic = Ref<Graphic>(&g);
            r.screenPosition = screenPoint;
            r.sortingOrder = canvas->sortingOrder;
            r.depth = place.depth;
            hits.push_back(r);
        });
    }
    // Canvases came lowest first and graphics in draw order: reversed, the top is first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

RaycastResult EventSystem::Raycast(Vector2 screenPoint) const {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    // A negative id asks for the mouse. If the mouse currently acts as a finger, that finger's
    // entry answers; otherwise the hover test from the last ProcessTouches does.
    if (pointerId < 0) {
        int finger = Input::Current().mouseFingerId();
        if (finger >= 0) pointerId = finger;
        else return mouseOver_;
    }
    auto it = over_.find(pointerId);
    return it != over_.end() && it->second;
}

// ---------------------------------------------------------------- routing

void EventSystem::ProcessTouches() {
    over_.clear();
    const auto& touches = Input::touches();
    for (const Touch& t : touches) {
        RaycastResult hit = Raycast(t.position);
        over_[t.fingerId] = hit.IsValid();
        auto it = pointers_.find(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            PointerEventData pd;
            pd.pointerId = t.fingerId;
            pd.position = pd.pressPosition = t.position;
            pd.pointerCurrentRaycast = hit;
            pointers_[t.fingerId] = pd;
            Pressed(pointers_[t.fingerId], hit);
            continue;
        }
        if (it == pointers_.end()) continue;  // went down before the scene changed
        PointerEventData& pd = it->second;
        // Taken against the stored position before that is overwritten; the other order would make
        // every delta zero.
        pd.delta = t.position - pd.position;
        pd.position = t.position;
        pd.pointerCurrentRaycast = hit;
        pd.pointerEnter = hit.sceneObject;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Released(pd, t.phase == TouchPhase::Canceled);
            pointers_.erase(it);
        } else if (pd.delta != Vector2(0, 0)) {
            Moved(pd);
        }
    }
    // Pointers whose finger is gone without an end (a cleared device) are dropped.
    std::erase_if(pointers_, [&](auto& p) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.first; });
    });
    mouseOver_ = Input::mousePresent() && Raycast(Input::mousePosition()).IsValid();
}

void EventSystem::Pressed(PointerEventData& pd, const RaycastResult& hit) {
    SceneObject* target = hit.sceneObject.Get();
    pd.eligibleForClick = true;
    pd.delta = {0, 0};
    pd.dragging = false;
    pd.pointerPressRaycast = hit;
    pd.pointerEnter = hit.sceneObject;
    SceneObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(target, [&](auto& h) { h.OnPointerDown(pd); });
    // With no pointer-down handler the click handler counts as pressed, because Released clicks
    // only when the pressed object is also the click handler under the finger.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    pd.pointerPress = Ref<SceneObject>(pressed);
    pd.rawPointerPress = hit.sceneObject;
    // Looked up separately from the press, so the two can differ, as with a button inside a scroll
    // view.
    pd.pointerDrag = Ref<SceneObject>(ExecuteEvents::GetEventHandler<IDragHandler>(target));
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(pd.pointerDrag.Get(),
                                                            [&](auto& h) { h.OnInitializePotentialDrag(pd); });
}

void EventSystem::Moved(PointerEventData& pd) {
    SceneObject* drag = pd.pointerDrag.Get();
    if (!drag) return;
    if (!pd.dragging) {
        // Measured from the press point, not per frame: with a threshold of 10, a total travel of
        // (6, 8) has length 10 and starts the drag.
        bool far = glm::length(pd.position - pd.pressPosition) >= pixelDragThreshold;
        if (pd.useDragThreshold && !far) return;
        // pd.dragging is still false while OnBeginDrag runs, and the first OnDrag follows in the
        // same call.
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(pd); });
        pd.dragging = true;
    }
    // A drag taken by something else than the pressed control cancels the press.
    if (SceneObject* press = pd.pointerPress.Get(); press && press != drag) {
        // The press gets its pointer-up now; clearing pointerPress below keeps Released from
        // sending a second one or a click.
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(pd); });
        pd.eligibleForClick = false;
        pd.pointerPress = nullptr;
        pd.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(pd.pointerDrag.Get(), [&](auto& h) { h.OnDrag(pd); });
}

// A cancelled touch still sends pointer-up to the pressed object and end-drag to a running drag,
// so handlers can leave their pressed or dragged state; only the click is withheld.
void EventSystem::Released(PointerEventData& pd, bool canceled) {
    SceneObject* press = pd.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(pd); });
    SceneObject* clickHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(pd.pointerCurrentRaycast.sceneObject.Get());
    // The null check matters: with nothing pressed and no click handler under the finger, both
    // pointers would be null and compare equal.
    if (!canceled && press && press == clickHandler && pd.eligibleForClick) {
        float now = static_cast<float>(Runtime::Current().unscaledTime());
        pd.clickCount = (now - pd.clickTime < 0.3f) ? pd.clickCount + 1 : 1;
        pd.clickTime = now;
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(pd); });
    }
    if (pd.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(pd.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(pd); });
    pd.pointerPress = nullptr;
    pd.rawPointerPress = nullptr;
    pd.pointerDrag = nullptr;
    pd.dragging = false;
}

// ---------------------------------------------------------------- scripted presses

std::optional<Vector2> EventSystem::ScreenCenter(const SceneObject& object) {
    auto* rt = object.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    // Opposite corners average to the centre even for a rotated rectangle. World x and y already
    // are screen pixels, since UpdateGeometry centres a root canvas on the screen and scales it to
    // pixels.
    auto c = rt->GetWorldCorners();
    Vector3 mid = (c[0] + c[2]) * 0.5f;
    return Vector2(mid.x, mid.y);
}

bool EventSystem::Press(std::string_view objectPath) {
    SceneObject* o = SceneObject::Find(objectPath);
    if (!o) {
        LogWarning("UI press: no active object '" + std::string(objectPath) + "'");
        return false;
    }
    return Press(*o);
}

// The checks come before any event is sent, except the last: when a handler lower down takes the
// press, pointer-down and pointer-up have already gone out by the time this returns false.
bool EventSystem::Press(SceneObject& object) {
    auto fail = [&](const char* why) {
        LogWarning("UI press on '" + object.name + "': " + why);
        return false;
    };
    if (!object.activeInHierarchy()) return fail("the object is inactive");
    if (!CanvasGroup::BlocksRaycasts(object)) return fail("its canvas group lets touches through");
    SceneObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(&object);
    if (!clickTarget) return fail("nothing takes a click there");
    for (auto* s : clickTarget->GetComponents<Selectable>())
        if (s->enabled() && !s->IsInteractable()) return fail("the control is not interactable");

    // This pointer is local and never enters pointers_, so it does not disturb the state of a real
    // finger.
    PointerEventData pd;
    pd.pointerId = -2;
    pd.position = pd.pressPosition = ScreenCenter(object).value_or(Vector2(0, 0));
    // The object is named as the hit without a raycast, so it is pressed even when something
    // covers it.
    pd.pointerCurrentRaycast.sceneObject = Ref<SceneObject>(&object);
    pd.pointerCurrentRaycast.screenPosition = pd.position;
    Pressed(pd, pd.pointerCurrentRaycast);
    // Must be read before Released, which clears pointerPress.
    bool clicks = pd.pointerPress.Get() == clickTarget;
    Released(pd, false);
    return clicks ? true : fail("the press is taken by a handler below the clickable control");
}

}  // namespace eng

#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.hpp"
#include "engine/input/Touch.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/EventData.hpp"

namespace eng {

class Canvas;
class Graphic;
class RectTransform;

// Where a graphic sits in its canvas's drawing: draw order and the masks above it.
struct GraphicPlacement {
    int depth = 0;
    std::vector<const RectTransform*> masks;  // nearest last
    std::optional<Rect> clipRect;             // screen rectangle the masks leave, if any
};

// The UI module: keeps the canvases, lays them out, and routes each touch (the mouse included) by hit
// test to the handlers under it, right after the input module has read the devices. Pointer down, up,
// click, begin-drag, drag and end-drag go to the nearest handler from the top graphic up; canvas
// groups that do not block raycasts let touches through to what lies below.
class EventSystem : public Subsystem {
public:
    EventSystem();
    static EventSystem& Current();

    // Distance in pixels a finger travels before a press turns into a drag.
    float pixelDragThreshold = 10;

    void Run(FramePhase phase) override;
    void OnSceneUnloading() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Root canvases that are active and enabled, lowest sorting order first.
    std::vector<Canvas*> Canvases() const;
    // Graphics of a canvas in draw order (enabled, on active objects).
    void ForEachGraphic(Canvas& canvas, const std::function<void(Graphic&, const GraphicPlacement&)>& fn) const;

    // Brings every canvas and rectangle up to the screen; done after input and before drawing.
    void Layout();

    // Raycast targets under the point, top first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    RaycastResult Raycast(Vector2 screenPoint) const;

    // Whether the pointer is over a raycast target: a finger id, or -1 for the mouse.
    bool IsPointerOverUI(int pointerId = -1) const;

    // Presses an object as a quick tap would (pointer down, up and click), for tests and scripts.
    // False, with a warning, when there is no such active object, its canvas groups let touches
    // through, nothing on it or above it takes a click, or the clicked control is not interactable.
    bool Press(std::string_view objectPath);
    bool Press(SceneObject& object);
    // The centre of an object's rectangle on the screen (where a finger would tap it).
    static std::optional<Vector2> ScreenCenter(const SceneObject& object);

private:
    void ProcessTouches();
    void Pressed(PointerEventData& pd, const RaycastResult& hit);
    void Moved(PointerEventData& pd);
    void Released(PointerEventData& pd, bool canceled);

    std::vector<Ref<Canvas>> canvases_;
    std::unordered_map<int, PointerEventData> pointers_;
    std::unordered_map<int, bool> over_;
    bool mouseOver_ = false;
};

}  // namespace eng

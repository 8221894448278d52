#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class RectTransform;

// A screen-space canvas: its rectangle covers the screen, scaled so that a layout made for the
// reference resolution fits any screen. Canvases draw and take touches in sorting order (higher on
// top). Only root canvases (no canvas above them) count; a canvas inside another is a plain container.
// Put a canvas on a root object: it places its own Transform.
class Canvas : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                  // ConstantPixelSize
    Vector2 referenceResolution{1920, 1080};  // ScaleWithScreenSize
    float matchWidthOrHeight = 0;           // 0 fits the width, 1 the height, between blends (log scale)

    // Scale from canvas units to screen pixels, for the current screen.
    float ScaleForScreen(int screenWidth, int screenHeight) const;
    float currentScale() const;
    bool isRootCanvas() const;
    RectTransform& rectTransform() const;
    // Brings the rectangle up to the screen size; the UI calls it each frame.
    void UpdateGeometry();
    // Creation order, to keep canvases of equal sorting order stable.
    uint64_t order() const { return order_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t order_ = 0;
    bool updating_ = false;
};

}  // namespace eng

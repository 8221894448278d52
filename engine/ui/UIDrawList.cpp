/*
 * Flattens the UI into plain draw items, grouped by canvas. The event system supplies the
 * canvases, their graphics and each graphic's clip rectangle, and the items keep the order in
 * which it visits them. Each item gets its geometry, clip and colour first, then the fields of its
 * own kind, so a backend can draw without walking the scene.
 */
#include "engine/ui/UIDrawList.hpp"

#include <algorithm>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

std::vector<UIDrawCanvas> BuildUIDrawList() {
    std::vector<UIDrawCanvas> out;
    EventSystem& es = EventSystem::Current();
    for (Canvas* canvas : es.Canvases()) {
        UIDrawCanvas dc;
        dc.canvas = Ref<Canvas>(canvas);
        dc.sortingOrder = canvas->sortingOrder;
        dc.scale = canvas->currentScale();
        es.ForEachGraphic(*canvas, [&](Graphic& g, const GraphicPlacement& place) {
            RectTransform* rt = g.rectTransform();
            // Without a rectangle there are no corners to place, so the graphic is left out.
            if (!rt) return;
            UIDrawItem item;
            item.source = Ref<Graphic>(&g);
            auto world = rt->GetWorldCorners();
            for (size_t i = 0; i < 4; ++i) item.corners[i] = {world[i].x, world[i].y};
            item.screenRect = rt->ScreenRect();
            item.clipRect = place.clipRect;
            float groupAlpha = CanvasGroup::EffectiveAlpha(g.sceneObject());
            item.color = g.color;
            // Only the item's copy is faded and the graphic keeps its own colour: an alpha of 0.8
            // under a group alpha of 0.5 is drawn at 0.4.
            item.color.a *= groupAlpha;
            item.material = g.material;
            if (auto* image = dynamic_cast<Image*>(&g)) {
                item.kind = UIDrawItem::Kind::Image;
                item.sprite = image->sprite;
                item.imageType = image->type;
                item.fillMethod = image->fillMethod;
                item.fillOrigin = image->fillOrigin;
                item.fillAmount = std::clamp(image->fillAmount, 0.f, 1.f);
                item.fillClockwise = image->fillClockwise;
                item.preserveAspect = image->preserveAspect;
            } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
                item.kind = UIDrawItem::Kind::RawImage;
                item.texture = raw->texture;
                item.uvRect = raw->uvRect;
            } else if (auto* text = dynamic_cast<Text*>(&g)) {
                item.kind = UIDrawItem::Kind::Text;
                item.runs = text->Runs();
                // Runs carry their own colours, so fading item.color alone would leave the text at
                // full strength inside a faded group.
                for (auto& run : item.runs) run.color.a *= groupAlpha;
                // A font size of 20 on an element scaled by 1.5 gives 30; the vertical scale is
                // used because it sets the height of the text.
                item.pixelFontSize = static_cast<float>(text->fontSize) * rt->transform().lossyScale().y;
                item.alignment = text->alignment;
                item.font = text->font;
            } else {
                // Leaves before the push below, so the half-filled item is dropped.
                return;  // a graphic kind the backend does not know
            }
            dc.items.push_back(std::move(item));
        });
        out.push_back(std::move(dc));
    }
    return out;
}

}  // namespace eng

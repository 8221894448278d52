/*
 * Copies the order to the object's renderer once, at start.
 */
#include "game/foundation/rendering/RendererSortingOrder.hpp"

#include "engine/render/Renderer.hpp"

void RendererSortingOrder::Start() {
    if (auto* r = GetComponent<eng::Renderer>()) r->sortingOrder = order;
}

#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"

// A button that shows one of two sprites (the shop's tabs).
class ToggleButton : public eng::Behaviour {
public:
    std::shared_ptr<eng::Sprite> normalSprite;
    std::shared_ptr<eng::Sprite> selectedSprite;
    eng::Ref<eng::Image> image;

    void SetSelected(bool flag);

private:
    bool isSelected = false;
};

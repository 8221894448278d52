#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"

// The on/off switch of the vibration setting: its button flips it, and every state it is given is
// stored as the haptic setting.
class SimpleSwitch : public eng::Behaviour {
public:
    // Editor references.
    eng::Ref<eng::SceneObject> onSwitch;
    eng::Ref<eng::SceneObject> offSwitch;
    eng::Ref<eng::Button> onClickChangeButton;
    std::shared_ptr<eng::Sprite> onIcon;
    std::shared_ptr<eng::Sprite> offIcon;
    eng::Ref<eng::Image> icon;

    void Awake() override;
    void SetStatus(bool flag);

private:
    bool currentStatus = false;
};

#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class DamageReceiver;
class PanelGroup;
class Slider;

/// An enemy's health bar: shows the hit points, pops up fully visible on every hit and fades out
/// `Fade_Delay` seconds later through the "Fade" tween of its object's tween player.
class AI_Health final : public Component {
public:
    Ref<Slider> Health_Bar;
    Ref<DamageReceiver> Target_Health;
    float Fade_Delay = 2.0f;
    Ref<PanelGroup> Fader;

    void Update_Health();
    void Fade_HealthBar();

    static void Describe(TypeBuilder<AI_Health>& type);

    void OnStart() override;
};

}  // namespace hw

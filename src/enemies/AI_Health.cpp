/*
 * Keeps a slider in step with a damage receiver's hit points and controls its visibility. Start-up
 * sets the slider's range and first value; `Update_Health` shows the current value at full opacity
 * and schedules `Fade_HealthBar`, which restarts the fading tween.
 */
#include "enemies/AI_Health.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"

namespace hw {

void AI_Health::Describe(TypeBuilder<AI_Health>& type) {
    type.Field("Health_Bar", &AI_Health::Health_Bar)
        .Field("Target_Health", &AI_Health::Target_Health)
        .Field("Fade_Delay", &AI_Health::Fade_Delay)
        .Field("Fader", &AI_Health::Fader);
    type.Op("Update_Health", &AI_Health::Update_Health).Op("Fade_HealthBar", &AI_Health::Fade_HealthBar);
}

void AI_Health::OnStart() {
    Slider* bar = Health_Bar.get();
    const DamageReceiver* target = Target_Health.get();
    if (!bar || !target) return;
    bar->SetMaxValue(static_cast<float>(target->maxHitPoints));
    bar->SetValue(static_cast<float>(target->currentHitPoints));
}

void AI_Health::Update_Health() {
    // Fader and bar are handled separately, so either works without the other.
    if (PanelGroup* fader = Fader.get()) fader->alpha = 1.0f;
    if (Slider* bar = Health_Bar.get())
        if (const DamageReceiver* target = Target_Health.get()) bar->SetValue(static_cast<float>(target->currentHitPoints));
    // The method is named by a string, so renaming it means changing this line and its entry in
    // `Describe` together.
    Invoke("Fade_HealthBar", Fade_Delay);
}

void AI_Health::Fade_HealthBar() {
    if (TweenPlayer* tweens = GetComponent<TweenPlayer>()) tweens->Restart("Fade");
}

}  // namespace hw

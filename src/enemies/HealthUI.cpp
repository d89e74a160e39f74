/*
 * Shows hit points as a row of icons. OnStart launches Build as a routine, which waits a frame,
 * creates the icons and stores their state machines by index; ChangeHitPointUI later switches
 * those same machines. Icon `i` stands for hit point `i + 1` in both places. `m_Built` is set
 * last, so changes that arrive earlier are ignored and Build reads the current hit points itself.
 */
#include "enemies/HealthUI.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/ui/RectTransform.h"

namespace hw {

const int HealthUI::m_HashActivePara = StateMachine::Hash("Active");
const int HealthUI::m_HashInactiveState = StateMachine::Hash("Inactive");

void HealthUI::Describe(TypeBuilder<HealthUI>& type) {
    type.Field("representedDamageable", &HealthUI::representedDamageable)
        .Field("healthIconTemplate", &HealthUI::healthIconTemplate);
    type.Op("ChangeHitPointUI", &HealthUI::ChangeHitPointUI);
    type.State("hearts", [](const HealthUI& h) { return static_cast<int>(h.m_HealthIconAnimators.size()); });
}

void HealthUI::OnStart() { StartRoutine(Build()); }

Routine HealthUI::Build() {
    if (!representedDamageable) co_return;
    co_await NextFrame();
    // Looked up after the wait, because the receiver may have gone during that frame.
    DamageReceiver* receiver = representedDamageable.get();
    if (!receiver || !healthIconTemplate) co_return;
    const int count = receiver->maxHitPoints;
    // A negative maximum would turn into a huge size when cast; it gives an empty row instead.
    // Slots start empty, so an icon that fails to appear does not shift the others.
    m_HealthIconAnimators.assign(static_cast<std::size_t>(count > 0 ? count : 0), Ref<StateMachine>());
    for (int i = 0; i < count; ++i) {
        SceneObject* icon = Instantiate(*healthIconTemplate, &transform());
        if (!icon) continue;
        if (auto* rect = icon->GetComponent<RectTransform>()) {
            rect->anchoredPosition = Vec2(0.0f);
            rect->sizeDelta = Vec2(0.0f);
            // Both anchors move by the same step, which keeps the icon's width: icon 3 sits 0.123
            // to the right of icon 0.
            const Vec2 step(k_HeartIconAnchorWidth * static_cast<float>(i), 0.0f);
            rect->anchorMin += step;
            rect->anchorMax += step;
        }
        StateMachine* machine = icon->GetComponent<StateMachine>();
        m_HealthIconAnimators[static_cast<std::size_t>(i)] = Ref<StateMachine>(machine);
        // With 3 hit points out of 5, icons 3 and 4 start inactive.
        if (machine && receiver->currentHitPoints < i + 1) {
            machine->Play(m_HashInactiveState);
            machine->SetBool(m_HashActivePara, false);
        }
    }
    m_Built = true;
}

void HealthUI::ChangeHitPointUI(Ref<DamageReceiver> damageable) {
    const DamageReceiver* receiver = damageable.get();
    if (!m_Built || !receiver) return;
    for (std::size_t i = 0; i < m_HealthIconAnimators.size(); ++i)
        if (StateMachine* m = m_HealthIconAnimators[i].get())
            m->SetBool(m_HashActivePara, receiver->currentHitPoints >= static_cast<int>(i) + 1);
}

}  // namespace hw

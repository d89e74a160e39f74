#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class DamageReceiver;
class StateMachine;
class Template;

/// The hero's row of hearts: one icon per maximum hit point, built on the second frame (when the
/// receiver has its starting hit points), each switched by its own state machine's "Active".
class HealthUI final : public Component {
public:
    static constexpr float k_HeartIconAnchorWidth = 0.041f;

    Ref<DamageReceiver> representedDamageable;
    std::shared_ptr<Template> healthIconTemplate;

    /// Refreshes every heart from `damageable`'s hit points; before the hearts exist it does nothing.
    void ChangeHitPointUI(Ref<DamageReceiver> damageable);
    const std::vector<Ref<StateMachine>>& hearts() const { return m_HealthIconAnimators; }

    static void Describe(TypeBuilder<HealthUI>& type);

    void OnStart() override;

private:
    Routine Build();

    std::vector<Ref<StateMachine>> m_HealthIconAnimators;
    bool m_Built = false;
    static const int m_HashActivePara;
    static const int m_HashInactiveState;
};

}  // namespace hw

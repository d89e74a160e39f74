#pragma once
#include <memory>

#include "platform/droids/HealthComponent.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class DroidBrain;
class Template;

/// A droid's hit points. Blows count only while the brain is in its active state; a blow the droid
/// survives wakes the brain and sets its attack going. At death the droid is swapped for an
/// instance of `debris`, which takes over its pose and motion and burns away (DroidDestroyer).
class DroidHealth final : public HealthComponent {
public:
    std::shared_ptr<Template> debris;
    Ref<DroidBrain> _ai;

    /// The droid brain, found on first use on the droid's object or below.
    DroidBrain* ai();

    void OnDamage(const DamageInfo& damage) override;
    void OnDeath() override;

    static void Describe(TypeBuilder<DroidHealth>& type);

private:
    bool m_WarnedBrain = false;
};

}  // namespace hw

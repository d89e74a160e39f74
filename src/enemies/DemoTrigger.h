#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Collider;

/// A trigger volume that answers the player only (colliders tagged "Player"): `onEnter` at the first
/// entry, and again at later entries unless `triggeredOnce` is set; `onExit` at every exit.
class DemoTrigger final : public Component {
public:
    EventHook onEnter;
    EventHook onExit;
    bool triggeredOnce = true;
    /// Set by an entry that fired onEnter; cleared by an exit unless triggeredOnce.
    bool triggered = false;

    static void Describe(TypeBuilder<DemoTrigger>& type);
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace hw

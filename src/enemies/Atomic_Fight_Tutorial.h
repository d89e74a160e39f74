#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// The boss fight's counter-attack lesson, on the trigger volume "Tutorial_Event" near the hero's
/// approach. The first acid blob that enters the volume freezes the game (time scale 0) and shows the
/// hint; the first press of the attack button resumes it in slow motion (0.5); the first returned
/// shot that hits the boss fires `delay_Event`. A press before any blob arrives goes straight to slow
/// motion and no freeze follows. Normal speed is the scene's to restore from its hooks.
class Atomic_Fight_Tutorial final : public Component {
public:
    static constexpr float kFrozenTimeScale = 0.0f;
    static constexpr float kSlowTimeScale = 0.5f;

    EventHook start_Tutorail;
    EventHook end_Tutorail;
    /// Fired by the first returned shot that hits the boss.
    EventHook delay_Event;
    /// The attack button has been pressed; the lesson no longer starts.
    bool Attacked = false;

    void Start_Tutorail();
    void End_Tutorail();
    /// Runs `delay_Event`; the returned shot reaches the hook through this operation of the same name.
    void InvokeDelayEvent();

    static void Describe(TypeBuilder<Atomic_Fight_Tutorial>& type);

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hw

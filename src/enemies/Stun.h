#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class StateMachine;

/// A stun of a character with a state machine: "Stun" true for 14 seconds the first time, then
/// `StunTime` seconds each time; `StunedReset_Event` when a countdown ends.
class Stun final : public Component {
public:
    static constexpr float kFirstStunTime = 14.0f;

    float StunTime = 5.0f;
    int count = 0;
    float timer = 0.0f;
    EventHook StunedReset_Event;

    void StayStunned();
    void StunReset();
    Routine StunedTimer();

    static void Describe(TypeBuilder<Stun>& type);

    void OnStart() override;

private:
    Ref<StateMachine> m_Animator;
};

}  // namespace hw

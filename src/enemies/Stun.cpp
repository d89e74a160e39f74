/*
 * Holds a character in its stunned animation for a countdown, then clears the flag and raises an
 * event. A request sets the shared timer and the animation flag, then starts the routine that
 * counts the timer down frame by frame.
 */
#include "enemies/Stun.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace hw {
namespace {
const int kHashStun = StateMachine::Hash("Stun");
}

void Stun::Describe(TypeBuilder<Stun>& type) {
    type.Field("StunTime", &Stun::StunTime)
        .Field("count", &Stun::count)
        .Field("timer", &Stun::timer)
        .Field("StunedReset_Event", &Stun::StunedReset_Event);
    type.Op("StayStunned", &Stun::StayStunned).Op("StunReset", &Stun::StunReset);
}

void Stun::OnStart() { m_Animator = Ref<StateMachine>(GetComponent<StateMachine>()); }

void Stun::StayStunned() {
    if (count == 0) {
        // Works as a flag for the long first stun and goes no higher than 1.
        count = 1;
        timer = kFirstStunTime;
    } else {
        timer = StunTime;
    }
    // A stun asked for before the first frame still shows: the state machine is looked up then.
    if (!m_Animator) m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashStun, true);
    StartRoutine(StunedTimer());
}

void Stun::StunReset() {
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashStun, false);
}

Routine Stun::StunedTimer() {
    // Zero still counts as stunned: 5 seconds in 0.5 s frames takes eleven passes, the last going
    // from 0 to -0.5.
    while (timer >= 0.0f) {
        timer -= Time::deltaTime();
        co_await NextFrame();
    }
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashStun, false);
    StunedReset_Event.Invoke();
}

}  // namespace hw

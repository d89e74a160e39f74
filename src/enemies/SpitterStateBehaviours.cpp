// The spitter's state behaviours: idle, spotted, shoot, cooldown, fleeing and hit.
#include "enemies/EnemyController.h"
#include "enemies/SpitterBehaviour.h"
#include "enemies/SpitterSMBCooldown.h"
#include "enemies/SpitterSMBFleeing.h"
#include "enemies/SpitterSMBHit.h"
#include "enemies/SpitterSMBIdle.h"
#include "enemies/SpitterSMBShoot.h"
#include "enemies/SpitterSMBSpotted.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "player/PlayerController.h"

namespace hw {

void SpitterSMBIdle::OnStateMachineEnter(StateMachine&, int) {
    // A maximum set below the minimum pulls the minimum down to it, so the draw gets ordered
    // bounds: 5 and 2 become 2 and 2, a grunt at a fixed interval.
    if (maximumIdleGruntTime < minimumIdleGruntTime) minimumIdleGruntTime = maximumIdleGruntTime;
    remainingToNextGrunt = Random::Shared().Range(minimumIdleGruntTime, maximumIdleGruntTime);
}

void SpitterSMBIdle::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<SpitterBehaviour>();
    if (!brain) return;
    remainingToNextGrunt -= Time::deltaTime();
    // The wait is drawn afresh instead of added to the remainder, so a long frame gives one grunt
    // and not several in a row.
    if (remainingToNextGrunt < 0.0f) {
        remainingToNextGrunt = Random::Shared().Range(minimumIdleGruntTime, maximumIdleGruntTime);
        brain->Grunt();
    }
    // The search comes first so that the flee check and the target test work with this frame's
    // result. The attack is asked for again on each frame that has a target.
    brain->FindTarget();
    brain->CheckNeedFleeing();
    if (brain->target()) brain->TriggerAttack();
}

void SpitterSMBSpotted::OnStateEnter(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<SpitterBehaviour>()) brain->Spotted();
}

void SpitterSMBShoot::OnStateEnter(StateMachine& machine, const StateInfo&, int layer) {
    static const int kIdle = StateMachine::Hash("Idle");
    auto* brain = linked<SpitterBehaviour>();
    if (!brain) return;
    PlayerController* target = brain->target();
    // Leaves before the body, the remembered position or the attack sound is touched, so a
    // cancelled wind-up has nothing to undo here.
    if (!target) {
        machine.Play(kIdle, layer);
        return;
    }
    EnemyController* body = brain->controller();
    if (body) body->SetFollowPathAgent(false);
    // Must come before the read below, which only returns the stored position.
    brain->RememberTargetPosition();
    m_AttackPosition = brain->rememberedTargetPosition();
    Vec3 toTarget = m_AttackPosition - brain->transform().position();
    // Dropping the height keeps the body upright: an offset of (3, 2, 4) becomes (3, 0, 4) and a
    // forward of (0.6, 0, 0.8).
    toTarget.y = 0.0f;
    // A hero straight above or below leaves no direction to turn to: the facing stays.
    const Vec3 forward = Normalized(toTarget);
    if (body && forward != Vec3(0.0f)) body->SetForward(forward);
    if (RandomAudioPlayer* p = brain->attackAudio.get()) p->PlayRandomClip();
}

void SpitterSMBShoot::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    // Only the search goes on during the wind-up; the facing and the attack position stay as they
    // were set on entry.
    if (auto* brain = linked<SpitterBehaviour>()) brain->FindTarget();
}

void SpitterSMBShoot::OnStateExit(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<SpitterBehaviour>()) brain->EndWindUp();
}

void SpitterSMBCooldown::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<SpitterBehaviour>();
    if (!brain) return;
    // Cooldown looks and may flee but asks for no attack; that is left to the idle state.
    brain->FindTarget();
    brain->CheckNeedFleeing();
}

void SpitterSMBFleeing::OnStateEnter(StateMachine&, const StateInfo&, int) {
    // The shooting state switches path following off and does not restore it, so it has to be
    // switched on here before the body can run.
    if (auto* brain = linked<SpitterBehaviour>())
        if (EnemyController* body = brain->controller()) body->SetFollowPathAgent(true);
}

void SpitterSMBFleeing::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<SpitterBehaviour>();
    if (!brain) return;
    brain->FindTarget();
    brain->CheckNeedFleeing();
}

void SpitterSMBHit::OnStateEnter(StateMachine& machine, const StateInfo&, int) {
    static const int kAttack = StateMachine::Hash("Attack");
    // Idle may have asked for an attack just before the hit; a trigger left set could start a shot
    // once the reaction is over.
    machine.ResetTrigger(kAttack);
}

void SpitterSMBHit::OnStateExit(StateMachine&, const StateInfo&, int) {
    // The force is cleared on exit, not on entry, so that the throw lasts through the reaction.
    if (auto* brain = linked<SpitterBehaviour>())
        if (EnemyController* body = brain->controller()) body->ClearForce();
}

}  // namespace hw

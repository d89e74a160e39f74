// The chomper's state behaviours other than the chase: idle, spotted, attack, return, hit and fall.
#include "enemies/ChomperBehavior.h"
#include "enemies/ChomperSMBAttack.h"
#include "enemies/ChomperSMBFall.h"
#include "enemies/ChomperSMBHit.h"
#include "enemies/ChomperSMBIdle.h"
#include "enemies/ChomperSMBReturn.h"
#include "enemies/ChomperSMBSpotted.h"
#include "enemies/EnemyController.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "player/PlayerController.h"

namespace hw {

void ChomperSMBIdle::OnStateMachineEnter(StateMachine&, int) {
    // Keeps the range in order: a minimum of 5 with a maximum of 2 becomes 2 and 2.
    if (maximumIdleGruntTime < minimumIdleGruntTime) minimumIdleGruntTime = maximumIdleGruntTime;
    remainingToNextGrunt = Random::Shared().Range(minimumIdleGruntTime, maximumIdleGruntTime);
}

void ChomperSMBIdle::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<ChomperBehavior>();
    if (!brain) return;
    remainingToNextGrunt -= Time::deltaTime();
    if (remainingToNextGrunt < 0.0f) {
        // A fresh random wait replaces the counter, and the small overshoot below zero is dropped.
        remainingToNextGrunt = Random::Shared().Range(minimumIdleGruntTime, maximumIdleGruntTime);
        brain->Grunt();
    }
    brain->FindTarget();
    // Also true for a hero now out of sight that FindTarget has not yet given up.
    if (brain->target()) brain->StartPursuit();
}

void ChomperSMBSpotted::OnStateEnter(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<ChomperBehavior>()) brain->Spotted();
}

void ChomperSMBSpotted::OnStateNoTransitionUpdate(StateMachine&, const StateInfo& state, int) {
    auto* brain = linked<ChomperBehavior>();
    if (!brain) return;
    brain->FindTarget();
    PlayerController* target = brain->target();
    if (!target || target->respawning()) {
        brain->StopPursuit();
        return;
    }
    Transform& self = brain->transform();
    Vec3 toTarget = target->transform().position() - self.position();
    // Removes the part along the chomper's up axis, so it turns without pitching. With up (0,1,0),
    // an offset of (3,2,0) becomes (3,0,0).
    toTarget -= self.up() * glm::dot(toTarget, self.up());
    toTarget = Normalized(toTarget);
    // The blend starts from the current facing, which earlier updates have already turned, so the
    // steps compound and the turn is quicker than an even one. At normalizedTime 1 the result is
    // the direction to the hero.
    const Vec3 forward = glm::mix(self.forward(), toTarget, state.normalizedTime);
    // Standing on the hero, or halfway through a half turn, leaves no direction to face: keep facing.
    if (glm::dot(forward, forward) > kNormalizeThreshold * kNormalizeThreshold) self.SetForward(forward);
}

void ChomperSMBAttack::OnStateEnter(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<ChomperBehavior>();
    if (!brain) return;
    EnemyController* body = brain->controller();
    // Undone in OnStateExit; without that the body would stay off its path after the bite.
    if (body) body->SetFollowPathAgent(false);
    if (PlayerController* target = brain->target()) {
        // Read once on entry, so the bite keeps its aim when the hero moves away.
        m_AttackPosition = target->transform().position();
        Vec3 toTarget = m_AttackPosition - brain->transform().position();
        toTarget.y = 0.0f;
        if (body) body->SetForward(Normalized(toTarget));
    }
    if (RandomAudioPlayer* p = brain->attackAudio.get()) p->PlayRandomClip();
}

void ChomperSMBAttack::OnStateExit(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<ChomperBehavior>();
    if (!brain) return;
    // The state can end before the clip does, and the sound is cut with it.
    if (RandomAudioPlayer* p = brain->attackAudio.get())
        if (AudioSource* source = p->audioSource()) source->Stop();
    if (EnemyController* body = brain->controller()) body->SetFollowPathAgent(true);
}

void ChomperSMBReturn::OnStateEnter(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<ChomperBehavior>()) brain->WalkBackToBase();
}

void ChomperSMBReturn::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<ChomperBehavior>();
    if (!brain) return;
    brain->FindTarget();
    // FindTarget has just refreshed the target, which WalkBackToBase cleared on entry, so a hero
    // here was seen on the way home. Otherwise the order to walk home is given again.
    if (brain->target()) brain->StartPursuit();
    else brain->WalkBackToBase();
}

void ChomperSMBHit::OnStateEnter(StateMachine& machine, const StateInfo&, int) {
    static const int kAttack = StateMachine::Hash("Attack");
    // The pursuit state may have raised Attack just before the blow; left pending, it could start
    // a bite after the reaction.
    machine.ResetTrigger(kAttack);
}

void ChomperSMBHit::OnStateExit(StateMachine&, const StateInfo&, int) {
    // Ends the push that ApplyDamage gave the body.
    if (auto* brain = linked<ChomperBehavior>())
        if (EnemyController* body = brain->controller()) body->ClearForce();
}

void ChomperSMBFall::OnStateEnter(StateMachine&, const StateInfo&, int) {
    // The zero vector adds no push of its own. The call pairs with ClearForce in OnStateExit, as
    // the knock-back does in the hit state.
    if (auto* brain = linked<ChomperBehavior>())
        if (EnemyController* body = brain->controller()) body->AddForce(Vec3(0.0f), true);
}

void ChomperSMBFall::OnStateExit(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<ChomperBehavior>())
        if (EnemyController* body = brain->controller()) body->ClearForce();
}

}  // namespace hw

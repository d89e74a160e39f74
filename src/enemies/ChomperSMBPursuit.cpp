/*
 * Runs one decision per update, in a fixed order: refresh the target, check the path, check the
 * hero, bite if near, otherwise choose a point to walk to. Each early return ends the update with
 * that decision, and StopPursuit clears the InPursuit flag but keeps the target.
 */
#include "enemies/ChomperSMBPursuit.h"

#include "enemies/ChomperBehavior.h"
#include "enemies/EnemyController.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"
#include "player/PlayerController.h"

namespace hw {

void ChomperSMBPursuit::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<ChomperBehavior>();
    if (!brain) return;
    brain->FindTarget();
    EnemyController* body = brain->controller();
    // Without a body or an agent there is no path to judge, and the chase goes on.
    if (const PathAgent* agent = body ? body->pathAgent() : nullptr;
        agent && (agent->pathStatus() == PathStatus::PathPartial || agent->pathStatus() == PathStatus::PathInvalid)) {
        brain->StopPursuit();
        return;
    }
    PlayerController* target = brain->target();
    if (!target || target->respawning()) {
        brain->StopPursuit();
        return;
    }
    brain->RequestTargetPosition();
    const Vec3 targetPosition = target->transform().position();
    const Vec3 toTarget = targetPosition - brain->transform().position();
    const float reach = brain->attackDistance;
    // Compares squares and includes height: at reach 3 the squared distance must be below 9.
    if (glm::dot(toTarget, toTarget) < reach * reach) {
        brain->TriggerAttack();
        return;
    }
    const auto& follower = brain->followerData();
    if (!follower) {
        // A hero without a distributor is chased straight, to the point the brain would ask a slot for.
        Vec3 fromTarget = -toTarget;
        fromTarget.y = 0.0f;
        if (body) body->SetTarget(targetPosition + Normalized(fromTarget) * reach * 0.9f);
        return;
    }
    if (follower->assignedSlot != -1) {
        const TargetDistributor* distributor = follower->distributor.get();
        // A missing distributor gives a zero direction, which sends the body to the hero's own
        // position.
        const Vec3 direction = distributor ? distributor->GetDirection(follower->assignedSlot) : Vec3(0.0f);
        if (body) body->SetTarget(targetPosition + direction * reach * 0.9f);
        return;
    }
    // Registered but without a slot: the chase ends.
    brain->StopPursuit();
}

}  // namespace hw

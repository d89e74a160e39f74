/*
 * Turns a turret's head towards the player and fires its gun, using the droid brain for readiness
 * and sight. Activation wakes the brain, and each frame does nothing until the brain is ready and
 * has a sight. Turning and firing are then separate steps: a missing head or a player outside the
 * arc does not hold back the gun.
 */
#include "enemies/StaticAttackController.h"

#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace hw {

void StaticAttackController::Describe(TypeBuilder<StaticAttackController>& type) {
    type.Field("lockVerticalRotation", &StaticAttackController::lockVerticalRotation)
        .Field("rotationSpeed", &StaticAttackController::rotationSpeed)
        .Field("rotationAngle", &StaticAttackController::rotationAngle)
        .Field("head", &StaticAttackController::head);
}

void StaticAttackController::OnActivate() {
    if (DroidBrain* brain = ai()) brain->Activate();
}

void StaticAttackController::OnFrame() {
    DroidBrain* brain = ai();
    if (!brain || !brain->IsReady()) return;
    DroidSight* sight = brain->Sight();
    if (!sight) return;

    if (Transform* turning = head.get()) {
        Vec3 aim = sight->playerDirection();
        if (lockVerticalRotation) aim.y = 0.0f;
        // The share blended in grows with the frame time: at speed 1 and a 0.02 s frame, the head
        // takes 2% of the remaining difference.
        const Vec3 forward = Lerp(turning->forward(), aim, Time::deltaTime() * rotationSpeed);
        // Blending towards a player straight behind the head can cancel out; a zero forward has no
        // look rotation, so the head keeps its own this frame.
        if (Magnitude(forward) > kNormalizeThreshold) {
            const Quat wanted = LookRotation(forward, Vec3Up());
            // Half the arc lies on either side, so 90 allows up to 45 degrees each way, measured
            // from the turret's own rotation and not the head's.
            if (Angle(transform().rotation(), wanted) < rotationAngle * 0.5f) turning->SetRotation(wanted);
        }
    }

    DroidWeapon* gun = weapon();
    Transform* target = player();
    if (gun && target && gun->IsInRange(*target)) gun->Fire();
}

}  // namespace hw

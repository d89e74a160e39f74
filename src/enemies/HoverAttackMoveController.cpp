/*
 * Steers the motor and fires the gun once per frame, after the brain has been activated and
 * reports ready. A missing sight or motor also stops the firing, because the method returns before
 * it reaches the gun.
 */
#include "enemies/HoverAttackMoveController.h"

#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/Transform.h"

namespace hw {

void HoverAttackMoveController::Describe(TypeBuilder<HoverAttackMoveController>& type) {
    type.Field("targetDistanceMin", &HoverAttackMoveController::targetDistanceMin);
}

void HoverAttackMoveController::OnFrame() {
    DroidBrain* brain = ai();
    if (!brain) return;
    if (!brain->IsActive()) brain->Activate();
    if (!brain->IsReady()) return;
    DroidSight* sight = brain->Sight();
    MovementMotor* drive = motor();
    if (!sight || !drive) return;

    const Vec3 toPoint = sight->nearestDirection(kStandOff);
    // Far away, the drive has full length whatever the distance. Nearer than the minimum it
    // shrinks by frame, not by second: 1, 0.1, 0.01.
    if (Magnitude(toPoint) >= targetDistanceMin)
        drive->movementDirection = Normalized(toPoint);
    else
        drive->movementDirection = drive->movementDirection * kDriveDecay;

    DroidWeapon* gun = weapon();
    Transform* target = player();
    if (gun && target && gun->IsInRange(*target)) gun->Fire();
}

}  // namespace hw

/*
 * Steers a wheeled droid and its gun from what the brain's sight reports. Each frame first makes
 * sure the brain is active and ready, then settles from the flat distance whether the droid is
 * attacking or chasing. Attacking aims, fires and may back off; chasing drives at a visible player
 * or times how long one has been missing. The results go to the motor as a movement and a facing
 * direction.
 */
#include "enemies/WheelerAttackMoveController.h"

#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace hw {

void WheelerAttackMoveController::Describe(TypeBuilder<WheelerAttackMoveController>& type) {
    type.Field("targetDistanceMin", &WheelerAttackMoveController::targetDistanceMin)
        .Field("targetDistanceMax", &WheelerAttackMoveController::targetDistanceMax)
        .Field("inRange", &WheelerAttackMoveController::inRange)
        .Field("lostTime", &WheelerAttackMoveController::lostTime);
}

void WheelerAttackMoveController::OnFrame() {
    DroidBrain* brain = ai();
    if (!brain) return;
    if (!brain->IsActive()) brain->Activate();
    if (!brain->IsReady()) return;
    DroidSight* sight = brain->Sight();
    MovementMotor* drive = motor();
    if (!sight || !drive) return;

    Vec3 toPlayer = sight->playerDirection();
    toPlayer.y = 0.0f;
    const float distance = Magnitude(toPlayer);
    // A player exactly above the droid has no heading; the droid then neither turns nor drives.
    const Vec3 heading = Normalized(toPlayer);
    const Vec3 playerVelocity = sight->playerVelocity();

    // With limits of 2 and 3, a droid at 2.5 keeps its current mode: it starts attacking below 2
    // and goes back to chasing above 3.
    if (inRange && distance > targetDistanceMax) inRange = false;
    if (!inRange && distance < targetDistanceMin) inRange = true;

    // The heading points at the player, so a velocity near 180 degrees from it comes at the droid.
    // Driving along that velocity therefore takes the droid away from the player.
    if (inRange) {
        // Angle() is 0 for a player standing still, so a still player never makes the droid back off.
        drive->movementDirection =
            Angle(heading, playerVelocity) > kChargeAngle ? Normalized(playerVelocity) * kBackOffDrive : Vec3(0.0f);
        if (DroidWeapon* gun = weapon()) {
            if (Transform* target = player()) {
                gun->Seek(*target);
                if (gun->IsInRange(*target)) gun->Fire();
            }
        }
    } else if (sight->playerVisible()) {
        drive->movementDirection = distance >= targetDistanceMin ? heading : -heading;
        // A single sighting while chasing cancels the count, so the delay has to pass without a
        // break.
        lostTime = -1.0f;
    } else {
        const float now = Time::time();
        if (lostTime < 0.0f) lostTime = now;
        // Missed first at 10.0, the player is reported lost on the first frame after 13.0. Until
        // then this branch leaves the last movement direction in place.
        if (now > lostTime + kLostTrackDelay) {
            lostTime = -1.0f;
            brain->OnLostTrack();
        }
    }
    // Set in all three cases, so the droid keeps facing the player even while it backs off.
    drive->facingDirection = heading;
}

}  // namespace hw

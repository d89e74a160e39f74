/*
 * Steers a droid straight towards its stored home, frame by frame, and deactivates its brain on
 * arrival. The motor does the moving; this code only sets its directions.
 */
#include "enemies/DroidReturnController.h"

#include "platform/droids/DroidBrain.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/Transform.h"

namespace hw {

void DroidReturnController::Describe(TypeBuilder<DroidReturnController>& type) {
    type.Field("returnDrive", &DroidReturnController::returnDrive)
        .Field("arriveDistance", &DroidReturnController::arriveDistance)
        .Field("home", &DroidReturnController::home);
}

// Without a body, `home` keeps its field value.
void DroidReturnController::OnCreate() {
    if (Transform* body = character()) home = body->position();
}

void DroidReturnController::OnFrame() {
    DroidBrain* brain = ai();
    if (!brain || !brain->IsReady()) return;
    MovementMotor* drive = motor();
    const Transform* body = character();
    if (!drive || !body) {
        brain->Deactivate();
        return;
    }
    Vec3 toHome = home - body->position();
    toHome.y = 0.0f;
    if (Magnitude(toHome) > arriveDistance) {
        const Vec3 heading = Normalized(toHome);
        // The heading has length 1, so a returnDrive of 0.5 gives a drive of length 0.5.
        drive->movementDirection = heading * returnDrive;
        drive->facingDirection = heading;
        return;
    }
    // The drive is zeroed first, as the motor would otherwise be left holding the last heading.
    drive->movementDirection = Vec3(0.0f);
    brain->Deactivate();
}

}  // namespace hw

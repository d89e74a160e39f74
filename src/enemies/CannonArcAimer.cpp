/*
 * Predicts where a cannon shot falls back to the height of its aim marker and passes that flight
 * to the drawn arc. `OnLateFrame` runs the prediction and judges it against the tolerance.
 */
#include "enemies/CannonArcAimer.h"

#include <cmath>

#include "enemies/Cannon_Shooter.h"
#include "enemies/ProjectileArc.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace hw {

void CannonArcAimer::Describe(TypeBuilder<CannonArcAimer>& type) {
    type.Field("cannon", &CannonArcAimer::cannon)
        .Field("arc", &CannonArcAimer::arc)
        .Field("projectileMass", &CannonArcAimer::projectileMass)
        .Field("tolerance", &CannonArcAimer::tolerance);
}

// Returns an all-zero shot when a reference is missing or the mass is not positive. A force of 500
// over a 0.02 s step on mass 1 gives a launch speed of 10.
CannonArcAimer::Shot CannonArcAimer::Predict() const {
    Shot shot;
    const Cannon_Shooter* c = cannon.get();
    if (!c || !c->spawnPosition || !c->Target_Pos || projectileMass <= 0.0f) return shot;
    const Vec3 muzzle = c->spawnPosition->position();
    const Vec3 toMarker = c->Target_Pos->position() - muzzle;
    const float rise = toMarker.y;
    shot.markerDistance = std::sqrt(toMarker.x * toMarker.x + toMarker.z * toMarker.z);
    shot.angle = std::atan2(rise, shot.markerDistance);
    // The cannon's force acts for one physics step.
    shot.speed = c->speed * Time::fixedDeltaTime() / projectileMass;
    shot.landingDistance = shot.markerDistance;
    const float g = -Physics::gravity().y;
    const float forward = std::cos(shot.angle) * shot.speed;
    // Without forward speed the division by its square below has no meaning; the marker's distance
    // stays as the landing.
    if (forward <= 0.0f) return shot;
    if (g <= 0.0f) {
        shot.comesDown = true;  // a straight flight meets the marker
        return shot;
    }
    // Height over forward distance x: tan(angle)·x − g·x² / (2·forward²); the far root at the
    // marker's height is where the shot comes down.
    const float a = -g / (2.0f * forward * forward);
    const float b = std::tan(shot.angle);
    const float discriminant = b * b + 4.0f * a * rise;
    // Negative when the marker lies above the peak of the flight.
    if (discriminant < 0.0f) return shot;
    // Since a is negative, subtracting the root picks the farther crossing. With g 10, forward
    // speed 10, and a marker 3.2 away and 3.2 up, a is -0.05, b is 1 and the discriminant 0.36, so
    // the shot lands at 16; the nearer crossing is at 4.
    shot.landingDistance = (-b - std::sqrt(discriminant)) / (2.0f * a);
    shot.comesDown = true;
    return shot;
}

void CannonArcAimer::OnLateFrame() {
    ProjectileArc* drawn = arc.get();
    const Cannon_Shooter* c = cannon.get();
    if (!drawn || !c || !c->spawnPosition || !c->Target_Pos) return;
    const Shot shot = Predict();
    drawn->transform().SetPosition(c->spawnPosition->position());
    Vec3 direction = c->Target_Pos->position() - c->spawnPosition->position();
    // Only the heading is kept, as the elevation is passed separately as the angle.
    direction.y = 0.0f;
    const bool valid = shot.comesDown && std::abs(shot.landingDistance - shot.markerDistance) <= tolerance;
    drawn->UpdateArc(shot.speed, shot.landingDistance, -Physics::gravity().y, shot.angle, direction, valid);
}

}  // namespace hw

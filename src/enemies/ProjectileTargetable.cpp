#include "enemies/ProjectileTargetable.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace hw {
namespace {
constexpr std::string_view kPlayerTag = "Player";
/// Above this angle (degrees) between the flight and the target the missile turns at half rate.
constexpr float kBehindAngle = 90.0f;
}  // namespace

ProjectileTargetable::ProjectileTargetable() {
    speed = 10.0f;
    lifeTime = 0.5f;
    maximumDistance = 10000.0f;
    damage = 5.0f;
    force = 5.0f;
    radius = 1.0f;
}

void ProjectileTargetable::Describe(TypeBuilder<ProjectileTargetable>& type) {
    type.Field("acceleration", &ProjectileTargetable::acceleration)
        .Field("seekPrecision", &ProjectileTargetable::seekPrecision)
        .Field("noise", &ProjectileTargetable::noise)
        .Field("dir", &ProjectileTargetable::dir)
        .Field("targetObject", &ProjectileTargetable::targetObject)
        .Field("targetCollider", &ProjectileTargetable::targetCollider)
        .Field("currentSpeed", &ProjectileTargetable::currentSpeed);
}

void ProjectileTargetable::OnActivate() {
    DroidProjectile::OnActivate();
    dir = transform().forward();
    currentSpeed = 0.0f;
    targetObject = Engine::Current().FindWithTag(kPlayerTag);
    targetCollider = targetObject ? targetObject->GetComponent<Collider>() : nullptr;
}

void ProjectileTargetable::MoveStep(float deltaTime) {
    const SceneObject* target = targetObject.get();
    if (!target) {
        DroidProjectile::MoveStep(deltaTime);
        return;
    }
    Transform& self = transform();
    // A player whose collider is gone (or out of the world) is aimed at by its origin.
    const Collider* c = targetCollider.get();
    const Vec3 centre = c && c->inWorld() ? c->bounds().center : target->transform().position();
    const Vec3 point = centre + self.right() * ((PingPong(Time::time(), 1.0f) - 0.5f) * noise);

    const Vec3 toTarget = point - self.position();
    const float distance = Magnitude(toTarget);
    // On the target point itself there is nothing to turn towards: the missile keeps its course.
    Vec3 wanted = distance > kNormalizeThreshold ? toTarget / distance : dir;
    if (distance < kDiveDistance) wanted.y -= kDive;

    const float factor = Angle(self.forward(), wanted) > kBehindAngle ? 1.0f : 2.0f;
    dir = Slerp(dir, wanted, factor * deltaTime * seekPrecision);
    if (Magnitude(dir) > kNormalizeThreshold) self.SetRotation(LookRotation(dir, Vec3Up()));

    currentSpeed = Lerp(currentSpeed, speed, deltaTime * acceleration);
    const float step = currentSpeed * deltaTime;
    self.SetPosition(self.position() + dir * step);
    AddFlownDistance(step);
}

}  // namespace hw

/*
 * Turns the cannon by horizontal pointer drags, fires the selected projectile at the aim marker
 * and draws a line from muzzle to marker. Each frame applies the drag first, then handles the fire
 * button, then updates the line. `Fire` spawns the projectile at the muzzle, aims it and pushes it
 * once.
 */
#include "enemies/Cannon_Shooter.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/tween/TweenPlayer.h"

namespace hw {

void Cannon_Shooter::Describe(TypeBuilder<Cannon_Shooter>& type) {
    type.Field("projectiles", &Cannon_Shooter::projectiles)
        .Field("spawnPosition", &Cannon_Shooter::spawnPosition)
        .Field("currentProjectile", &Cannon_Shooter::currentProjectile)
        .Field("speed", &Cannon_Shooter::speed)
        .Field("Target_Pos", &Cannon_Shooter::Target_Pos)
        .Field("line", &Cannon_Shooter::line)
        .Field("cannon_Anim", &Cannon_Shooter::cannon_Anim);
    type.State("rotVal", [](const Cannon_Shooter& c) { return c.rotVal; });
    type.State("rotating", [](const Cannon_Shooter& c) { return c.m_IsRotating; });
}

void Cannon_Shooter::OnFrame() {
    const Vec2 pointer = Input::primaryPointerPosition();
    const Vec3 position{pointer.x, pointer.y, 0.0f};
    // The turn comes before the press test, so the first frame of a press only takes the reference.
    if (m_IsRotating) {
        m_MouseOffset = position - m_MouseReference;
        // One unit of pointer travel is one degree: dragging from x 100 to 130 adds 30. The sum is
        // kept across drags and is not wrapped at 360.
        rotVal += m_MouseOffset.x;
        transform().SetLocalEulerAngles(Vec3(0.0f, rotVal, 0.0f));
        m_MouseReference = position;
    }
    if (Input::primaryPointerHeld()) {
        m_IsRotating = true;
        m_MouseReference = position;
    } else {
        // Cleared only after the turn above, so movement up to the release frame still counts. The
        // next press takes a new reference, so pointer travel between drags does not turn the
        // cannon.
        m_IsRotating = false;
    }
    if (Input::system().virtualControls().GetButtonDown("Space")) Fire();
    if (LineRenderer* aim = line.get(); aim && spawnPosition && Target_Pos) {
        if (aim->positionCount() != 2) aim->SetPositionCount(2);
        aim->SetPosition(0, spawnPosition->position());
        aim->SetPosition(1, Target_Pos->position());
    }
}

void Cannon_Shooter::Fire() {
    // An empty list or a negative index counts as out of range; a null entry inside the range ends
    // in the same report.
    const bool inRange =
        currentProjectile >= 0 && static_cast<std::size_t>(currentProjectile) < projectiles.size();
    const Template* projectile =
        inRange ? projectiles[static_cast<std::size_t>(currentProjectile)].get() : nullptr;
    if (!projectile || !spawnPosition || !Target_Pos) {
        // One flag covers all three causes, so after the first report later failures stay silent,
        // whichever reference is missing.
        if (!m_ReportedBadProjectile) {
            m_ReportedBadProjectile = true;
            Log::Error(
                "Cannon_Shooter on " + sceneObject().path() + ": " +
                    (!projectile
                         ? "no projectile template at currentProjectile " + std::to_string(currentProjectile)
                         : std::string(!spawnPosition ? "no spawnPosition" : "no Target_Pos")) +
                    "; nothing fired",
                this);
        }
        return;
    }
    SceneObject* shot = Instantiate(*projectile, spawnPosition->position(), QuatIdentity());
    if (!shot) return;
    // The shot is spawned unrotated and must be aimed before the push, which follows its forward
    // direction.
    shot->transform().LookAt(Target_Pos->position());
    // A projectile without a rigid body is still spawned and the cannon animation still plays;
    // only the push is left out.
    if (RigidBody* body = shot->GetComponent<RigidBody>())
        body->AddForce(shot->transform().forward() * speed, ForceMode::Force);
    if (TweenPlayer* anim = cannon_Anim.get()) anim->RestartAll();
}

}  // namespace hw

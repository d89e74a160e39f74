/*
 * Remembers the object's pose when it is created and restores it when a death volume is touched or
 * the registered operation runs.
 */
#include "platform/kit/PushableReset.h"

#include "platform/engine/SceneObject.h"
#include "platform/kit/DeathVolume.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace hw {

void PushableReset::Describe(TypeBuilder<PushableReset>& type) {
    type.Op("ResetToStart", &PushableReset::ResetToStart);
    type.State("resets", [](const PushableReset& p) { return p.m_Resets; });
}

void PushableReset::OnCreate() {
    m_StartPosition = transform().position();
    m_StartRotation = transform().rotation();
}

void PushableReset::OnTriggerEnter(Collider& other) {
    // Only a collider whose own object carries a DeathVolume counts; other triggers are ignored.
    if (other.sceneObject().GetComponent<DeathVolume>()) ResetToStart();
}

void PushableReset::ResetToStart() {
    transform().SetPositionAndRotation(m_StartPosition, m_StartRotation);
    if (RigidBody* body = GetComponent<RigidBody>()) {
        // Otherwise the body would keep its falling speed and leave the start pose again.
        body->velocity = Vec3(0.0f);
        body->angularVelocity = Vec3(0.0f);
    }
    ++m_Resets;
}

}  // namespace hw

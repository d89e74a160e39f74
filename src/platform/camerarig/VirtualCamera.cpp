/*
 * Builds a virtual camera's shot for the frame and keeps the camera listed with the rig system
 * while it is active. UpdateShot fixes the order: PlaceBody sets the body and its aim, the avoider
 * may shift the position, then noise goes on top and the result lands in m_State. Derived cameras
 * change the steps by overriding PlaceBody, AimPoint and AddNoise.
 */
#include "platform/camerarig/VirtualCamera.h"

#include "platform/camerarig/CameraRigSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {
// A look-at target closer than this to the camera gives no direction; the camera keeps its turn.
constexpr float kMinAimDistanceSquared = 1e-8f;
// A lens outside these bounds has no picture; authored or scripted values are held within them.
constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;
}  // namespace

void VirtualCamera::UpdateShot(float deltaTime) {
    Transform& t = transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    PlaceBody(deltaTime, position, rotation);
    // Written before avoidance and noise, which touch only the local copies. The next pass starts
    // from this transform, so neither can build up from frame to frame. An unchanged placement is
    // not written again.
    if (position != t.position() || rotation != t.rotation()) t.SetPositionAndRotation(position, rotation);
    // The avoider moves the shot along the line from the aim point, so the camera still faces it.
    if (CameraObstacleAvoider* avoider = m_Avoider.get(); avoider && avoider->isActiveAndEnabled())
        position = avoider->Adjust(*this, position, deltaTime);

    Vec3 positionNoise{0.0f};
    Vec3 rotationNoise{0.0f};
    AddNoise(deltaTime, positionNoise, rotationNoise);
    // The sway is camera-local, so it is turned by the rotation before the noise; multiplying the
    // noise turn on the right likewise applies it about the camera's own axes.
    m_State.position = position + Rotate(rotation, positionNoise);
    m_State.rotation = rotation * Euler(rotationNoise);
    m_State.fieldOfView = Clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
}

bool VirtualCamera::AimPoint(Vec3& point) const {
    if (lookAt) {
        point = lookAt->position();
        return true;
    }
    if (follow) {
        // Leaves out followOffset, which places the camera: adding it would put the aim point on
        // the camera itself.
        point = follow->position();
        return true;
    }
    return false;
}

void VirtualCamera::PlaceBody(float, Vec3& position, Quat& rotation) {
    if (follow) position = follow->position() + followOffset;
    // Runs after the move, so the direction is taken from the new position. Without a look-at
    // target the object's rotation stays.
    AimAtLookAt(position, rotation);
}

void VirtualCamera::AddNoise(float deltaTime, Vec3& positionOffset, Vec3& rotationOffsetDegrees) {
    // The offsets are left as they came in, and UpdateShot starts them at zero.
    if (!noise) return;
    noise->Advance(deltaTime);
    noise->Sample(positionOffset, rotationOffsetDegrees);
}

void VirtualCamera::AimAtLookAt(Vec3 position, Quat& rotation) const {
    if (!lookAt) return;
    const Vec3 direction = lookAt->position() - position;
    if (SqrMagnitude(direction) > kMinAimDistanceSquared) rotation = LookRotation(direction, Vec3Up());
}

void VirtualCamera::OnActivate() {
    // Gives the camera a valid state before its first pass, so a blend does not start from an old
    // shot. It holds no noise or avoidance yet.
    m_State.position = transform().position();
    m_State.rotation = transform().rotation();
    m_State.fieldOfView = Clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
    // Distance smoothing from an earlier activation must not carry over into the new shot.
    if (CameraObstacleAvoider* avoider = m_Avoider.get()) avoider->Reset();
    Engine::Current().GetSystem<CameraRigSystem>().Add(*this);
}

void VirtualCamera::OnDeactivate() {
    Engine::Current().GetSystem<CameraRigSystem>().Remove(*this);
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& type) {
    type.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("noise", &VirtualCamera::noise)
        .Op("SetPriority", &VirtualCamera::SetPriority)
        .Op("SetFollow", &VirtualCamera::SetFollow)
        .Op("SetLookAt", &VirtualCamera::SetLookAt)
        .Op("SetFieldOfView", &VirtualCamera::SetFieldOfView);
}

}  // namespace hw

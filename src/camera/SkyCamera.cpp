/*
 * Slides a focus point with an accelerating velocity and places the object behind it along its
 * view direction. OnCreate sets the pitch and the starting distance. OnFrame then updates
 * distance, velocity and focus point in that order and derives the object's position from them.
 */
#include "camera/SkyCamera.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/input/InputSystem.h"

namespace hw {

void SkyCamera::Describe(TypeBuilder<SkyCamera>& type) {
    type.Field("incline", &SkyCamera::incline)
        .Field("minDistance", &SkyCamera::minDistance)
        .Field("maxDistance", &SkyCamera::maxDistance)
        .Field("speed", &SkyCamera::speed)
        .Field("acceleration", &SkyCamera::acceleration)
        .Field("decceleration", &SkyCamera::decceleration)
        .Field("zoomSensitivity", &SkyCamera::zoomSensitivity)
        .Field("velocity", &SkyCamera::m_Velocity)
        .Field("position", &SkyCamera::m_Position)
        .Field("currentDistance", &SkyCamera::m_CurrentDistance);
}

void SkyCamera::OnCreate() {
    m_Velocity = Vec3(0.0f);
    // Starts the zoom midway between the limits, replacing any earlier value: 10 and 50 give 30.
    // The focus point is left as it was.
    m_CurrentDistance = (minDistance + maxDistance) * 0.5f;
    // Pitched about the world's right axis only: the view faces the world's forward direction.
    transform().SetRotation(AngleAxis(incline, Vec3Right()));
}

void SkyCamera::OnFrame() {
    const InputSystem& input = InputSystem::Current();
    // A reversed range (min above max) pins the distance at minDistance rather than failing.
    m_CurrentDistance = std::max(
        minDistance,
        std::min(m_CurrentDistance - input.GetAxisRaw("Mouse ScrollWheel") * zoomSensitivity, maxDistance));
    const Vec3 direction{input.GetAxisRaw("Horizontal"), 0.0f, input.GetAxisRaw("Vertical")};
    const float dt = Time::deltaTime();
    // Normalizing makes a diagonal as fast as a straight move; the zero vector is kept out because
    // it has no direction. With acceleration 50 and a frame of 0.02 s, the velocity changes by at
    // most 1 per frame.
    if (direction != Vec3(0.0f))
        m_Velocity = MoveTowards(m_Velocity, Normalized(direction) * speed, acceleration * dt);
    else
        m_Velocity = MoveTowards(m_Velocity, Vec3(0.0f), decceleration * dt);
    m_Position += m_Velocity;
    transform().SetPosition(m_Position - transform().forward() * m_CurrentDistance);
}

}  // namespace hw

#include "platform/camerarig/CameraObstacleAvoider.h"

#include <array>
#include <cmath>

#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace hw {
namespace {

// A camera this close to its target has no line to sweep along.
constexpr float kMinLine = 1e-4f;
// The share of the way a damping time leaves to go.
constexpr float kDampingRemainder = 0.01f;

float Damp(float current, float goal, float seconds, float deltaTime) {
    if (!(seconds > 0.0f)) return goal;
    if (!(deltaTime > 0.0f)) return current;
    return goal + (current - goal) * std::pow(kDampingRemainder, deltaTime / seconds);
}

}  // namespace

bool CameraObstacleAvoider::Ignored(const SceneObject& object) const {
    if (ignoreTag.empty()) return false;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (t->sceneObject().CompareTag(ignoreTag)) return true;
    return false;
}

float CameraObstacleAvoider::ClearDistance(Vec3 origin, Vec3 direction, float length) const {
    std::array<RaycastHit, kMaxHits> hits;
    float clear = length;
    bool touchingAtStart = cameraRadius <= 0.0f;
    if (cameraRadius > 0.0f) {
        const int count = Physics::SphereCastAll(origin, cameraRadius, direction, hits, length,
                                                 collideAgainst.value, TriggerInteraction::Ignore);
        // Nearest first; what the sphere touches at the target comes first, at distance 0.
        for (int i = 0; i < count; ++i) {
            const RaycastHit& hit = hits[static_cast<std::size_t>(i)];
            if (Ignored(hit.collider->sceneObject())) continue;
            if (hit.distance <= 0.0f) {
                touchingAtStart = true;
                continue;
            }
            clear = std::min(clear, hit.distance);
            break;
        }
    }
    if (!touchingAtStart) return clear;
    // The target is next to something (the hero's head against a wall): the sweep cannot see that
    // thing's surface further along, so a ray finds it, and the camera stops its radius before it.
    const int count = Physics::RaycastAll(origin, direction, hits, length, collideAgainst.value,
                                          TriggerInteraction::Ignore);
    for (int i = 0; i < count; ++i) {
        const RaycastHit& hit = hits[static_cast<std::size_t>(i)];
        if (Ignored(hit.collider->sceneObject())) continue;
        clear = std::min(clear, std::max(hit.distance - std::max(cameraRadius, 0.0f), 0.0f));
        break;
    }
    return clear;
}

Vec3 CameraObstacleAvoider::Adjust(const VirtualCamera& camera, Vec3 wanted, float deltaTime) {
    Vec3 origin{0.0f};
    if (!camera.AimPoint(origin)) {
        m_Occluded = false;
        m_HasDistance = false;
        return wanted;
    }
    const Vec3 offset = wanted - origin;
    const float length = Magnitude(offset);
    if (length < kMinLine) {
        m_Distance = length;
        m_Occluded = false;
        return wanted;
    }
    const Vec3 direction = offset / length;
    const float clear = ClearDistance(origin, direction, length);
    m_Occluded = clear < length;
    const float goal = Clamp(clear, std::min(std::max(minimumDistance, 0.0f), length), length);
    if (!m_HasDistance) {
        m_Distance = goal;
        m_HasDistance = true;
    } else {
        // The smoothed distance never exceeds the wanted one: a shrinking orbit is followed at once.
        const float current = std::min(m_Distance, length);
        m_Distance = Damp(current, goal, goal < current ? pullInDamping : easeOutDamping, deltaTime);
    }
    return origin + direction * m_Distance;
}

void CameraObstacleAvoider::OnActivate() {
    Reset();
    VirtualCamera* camera = GetComponent<VirtualCamera>();
    if (!camera) {
        Log::Warning("CameraObstacleAvoider on " + sceneObject().path() +
                     ": the object has no virtual camera, so nothing is kept out of the level");
        return;
    }
    camera->m_Avoider = this;
}

void CameraObstacleAvoider::OnDeactivate() {
    if (VirtualCamera* camera = GetComponent<VirtualCamera>(); camera && camera->m_Avoider == this)
        camera->m_Avoider = nullptr;
}

void CameraObstacleAvoider::Describe(TypeBuilder<CameraObstacleAvoider>& type) {
    type.Field("collideAgainst", &CameraObstacleAvoider::collideAgainst)
        .Field("ignoreTag", &CameraObstacleAvoider::ignoreTag)
        .Field("cameraRadius", &CameraObstacleAvoider::cameraRadius)
        .Field("minimumDistance", &CameraObstacleAvoider::minimumDistance)
        .Field("pullInDamping", &CameraObstacleAvoider::pullInDamping)
        .Field("easeOutDamping", &CameraObstacleAvoider::easeOutDamping)
        .State("distance", [](const CameraObstacleAvoider& a) { return a.distance(); })
        .State("occluded", [](const CameraObstacleAvoider& a) { return a.occluded(); });
}

}  // namespace hw

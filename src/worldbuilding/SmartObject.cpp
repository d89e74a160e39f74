/*
 * Spreads the children over a ring and seats them on the physics ground. OnFrame first puts a
 * child at its ring position, because Ground casts its rays from the child's current transform,
 * and then moves it to the point found. Every ray reuses m_Hits, so GroundHit copies the chosen
 * hit out before the next cast overwrites it.
 */
#include "worldbuilding/SmartObject.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace hw {

void SmartObject::Describe(TypeBuilder<SmartObject>& type) {
    type.Field("distance", &SmartObject::distance).Field("rotationOffset", &SmartObject::rotationOffset);
}

bool SmartObject::GroundHit(Vec3 origin, const Transform& child, RaycastHit& hit) {
    const int count = Physics::RaycastAll(origin, Vec3Down(), m_Hits);
    for (int i = 0; i < count; ++i) {
        const Transform* t = m_Hits[static_cast<std::size_t>(i)].transform();
        // A hit without a transform counts as ground.
        if (t && (t == &child || t->IsChildOf(child))) continue;
        hit = m_Hits[static_cast<std::size_t>(i)];
        return true;
    }
    return false;
}

Vec3 SmartObject::Ground(Transform& child, Vec3& center) {
    const auto* box = child.sceneObject().GetComponent<BoxCollider>();
    if (!box) {
        center = child.position();
        return Vec3Up();
    }
    // Half the size minus the centre, with both signs: the bottom corners of a box centred on the
    // child's origin.
    const Vec3 e = box->size * 0.5f - box->center;
    // A box of size (2, 4, 2) centred on the origin gives e = (1, 2, 1): probes at x and z of ±1
    // and y of -2.
    const Vec3 probes[] = {{-e.x, -e.y, -e.z}, {e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {e.x, -e.y, e.z}};
    Vec3 normal = Vec3Up();
    Vec3 point = child.position();
    for (const Vec3& probe : probes) {
        RaycastHit hit;
        if (!GroundHit(child.TransformPoint(probe) + Vec3Up() * kProbeHeight, child, hit)) continue;
        // After four hits the starting value keeps 1/16 of the weight and the last hit has 1/2.
        normal = LerpUnclamped(normal, hit.normal, 0.5f);
        point = LerpUnclamped(point, hit.point, 0.5f);
    }
    center = point;
    return Normalized(normal);
}

void SmartObject::OnFrame() {
    Transform& t = transform();
    const int n = t.childCount();
    // Also keeps the division below from dividing by zero.
    if (n == 0) return;
    const Vec3 up = t.up();
    // Four children are 90 degrees apart, turning about the ring's own up axis, so a tilted ring
    // stays in its plane.
    const Quat step = AngleAxis(360.0f / static_cast<float>(n), up);
    const Quat offset = AngleAxis(rotationOffset, up);
    Vec3 forward = t.forward();
    for (int i = 0; i < n; ++i) {
        Transform& child = *t.GetChild(i);
        child.SetPositionAndRotation(t.position() + forward * distance, offset * LookRotation(forward, up));
        Vec3 ground;
        const Vec3 normal = Ground(child, ground);
        child.SetPositionAndRotation(ground, offset * LookRotation(forward, normal));
        // The offset is left out here, so rotationOffset turns each child in place without moving
        // it round the ring.
        forward = Rotate(step, forward);
    }
}

}  // namespace hw

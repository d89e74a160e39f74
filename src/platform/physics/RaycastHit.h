#pragma once
#include "platform/math/Math.h"

namespace hw {

class Collider;
class RigidBody;
class Transform;

/// One hit of a ray, sweep or body sweep. The collider pointer is valid until the end of the frame
/// (keep a Ref<Collider> to hold on to it longer).
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    /// The surface normal at the hit, facing back along the query (towards its origin).
    Vec3 normal{0.0f};
    /// Along the query's direction from its origin; 0 for a sweep that started overlapping.
    float distance = 0.0f;
    /// The hit triangle of a mesh collider (index into its triangles), otherwise -1.
    int triangleIndex = -1;

    RigidBody* rigidBody() const;
    Transform* transform() const;
};

}  // namespace hw

#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"

namespace hw {

/// Level dressing: lays its children out evenly on a ring around itself, each facing away from the
/// centre (turned by `rotationOffset`), dropped onto the ground below and tilted to it. It does so
/// every frame, so moving the ring or the ground re-seats the children at once.
class SmartObject final : public Component {
public:
    /// Rays start this far above each probe point.
    static constexpr float kProbeHeight = 100.0f;
    /// Hits kept per ray: the nearest ones, enough to see past the child's own colliders.
    static constexpr int kMaxHitsPerRay = 16;

    float distance = 10.0f;
    float rotationOffset = 0.0f;

    /// The ground under `child`: returns the ground normal (normalised) and gives the ground point in
    /// `center`. A child without a box collider gets its own position and the world up direction.
    /// Otherwise four rays go straight down from 100 units above the bottom corners of its box, and
    /// each hit moves the normal and the point halfway to the hit's, so later hits weigh more; rays
    /// that miss change nothing, so with no ground below the child keeps its position and is upright.
    /// The child's own colliders (and its descendants') are not seen by the rays; their enabled
    /// states are never touched.
    Vec3 Ground(Transform& child, Vec3& center);

    static void Describe(TypeBuilder<SmartObject>& type);

    void OnFrame() override;

private:
    /// The nearest hit of a downward ray that is not on `child` or below it.
    bool GroundHit(Vec3 origin, const Transform& child, RaycastHit& hit);

    std::array<RaycastHit, kMaxHitsPerRay> m_Hits{};
};

}  // namespace hw

#pragma once
#include "platform/engine/FieldTraits.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"

namespace hw {

/// One point of a melee weapon that sweeps a sphere while the damage window is open: `offset` in
/// `attackRoot`'s local space (rotated and scaled with it, not moved), `radius` in metres.
struct AttackPoint {
    float radius = 0.0f;
    Vec3 offset{0.0f};
    Ref<Transform> attackRoot;

    /// attackRoot's position + offset turned into world space as a vector.
    Vec3 WorldPosition() const { return attackRoot->position() + attackRoot->TransformVector(offset); }

    static void Describe(RecordBuilder<AttackPoint>& b) {
        b.Field("radius", &AttackPoint::radius)
            .Field("offset", &AttackPoint::offset)
            .Field("attackRoot", &AttackPoint::attackRoot);
    }
};

}  // namespace hw

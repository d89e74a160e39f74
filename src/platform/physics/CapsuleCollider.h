#pragma once
#include "platform/physics/Collider.h"

namespace hw {

/// A capsule `height` long end to end (caps included) along `direction`, around `center`. A height
/// below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;
    Vec3 center{0.0f};

    ColliderShape shape() const override;
    void SetRadius(float value);
    void SetHeight(float value);
    void SetCenter(Vec3 value);

    static void Describe(TypeBuilder<CapsuleCollider>& type);
};

}  // namespace hw

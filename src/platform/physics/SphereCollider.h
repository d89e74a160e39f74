#pragma once
#include "platform/physics/Collider.h"

namespace hw {

/// A sphere around `center`; under a non-uniform scale it takes the largest axis.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    Vec3 center{0.0f};

    ColliderShape shape() const override;
    void SetRadius(float value);
    void SetCenter(Vec3 value);

    static void Describe(TypeBuilder<SphereCollider>& type);
};

}  // namespace hw

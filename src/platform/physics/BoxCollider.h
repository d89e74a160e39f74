#pragma once
#include "platform/physics/Collider.h"

namespace hw {

/// An oriented box of `size` around `center`, in its object's space.
class BoxCollider final : public Collider {
public:
    Vec3 size{1.0f};
    Vec3 center{0.0f};

    ColliderShape shape() const override;
    void SetSize(Vec3 value);
    void SetCenter(Vec3 value);

    static void Describe(TypeBuilder<BoxCollider>& type);
};

}  // namespace hw

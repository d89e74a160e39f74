#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// Drag to spin: while the primary pointer is held, the object turns about its own up axis by
/// `_sensitivity` degrees per screen unit the pointer moved since the last frame, right or up
/// alike (either turns it the same way).
class Rotate_OnTouch final : public Component {
public:
    float _sensitivity = 0.0f;

    bool isRotating() const { return _isRotating; }

    static void Describe(TypeBuilder<Rotate_OnTouch>& type);

    void OnStart() override { _rotation = Vec3(0.0f); }
    void OnFrame() override;

private:
    Vec3 _mouseReference{0.0f};
    Vec3 _mouseOffset{0.0f};
    Vec3 _rotation{0.0f};
    bool _isRotating = false;
};

}  // namespace hw

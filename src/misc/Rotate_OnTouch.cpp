/*
 * Turns pointer travel into a spin: each frame compares the pointer with the position kept from
 * the frame before, then notes whether it is held for the next frame.
 */
#include "misc/Rotate_OnTouch.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace hw {

void Rotate_OnTouch::Describe(TypeBuilder<Rotate_OnTouch>& type) {
    type.Field("_sensitivity", &Rotate_OnTouch::_sensitivity);
    type.State("_isRotating", [](const Rotate_OnTouch& r) { return r._isRotating; });
}

void Rotate_OnTouch::OnFrame() {
    const Vec2 pointer = Input::primaryPointerPosition();
    const Vec3 position{pointer.x, pointer.y, 0.0f};
    if (_isRotating) {
        _mouseOffset = position - _mouseReference;
        _rotation.y = -(_mouseOffset.x + _mouseOffset.y) * _sensitivity;
        transform().Rotate(_rotation);
        _mouseReference = position;
    }
    // Checked after the turn, so the frame of a press only stores the reference point and the
    // object does not jump.
    if (Input::primaryPointerHeld()) {
        _isRotating = true;
        _mouseReference = position;
    } else {
        _isRotating = false;
    }
}

}  // namespace hw

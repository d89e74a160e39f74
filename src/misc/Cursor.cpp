/*
 * Moves its object each frame to where the pointer's ray meets the ground layer.
 */
#include "misc/Cursor.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace hw {

void Cursor::OnFrame() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const int ground = Layers::NameToLayer(kGroundLayer);
    if (ground < 0) return;  // a project without the layer has no ground to follow
    const Ray ray = camera->ScreenPointToRay(Input::primaryPointerPosition());
    RaycastHit hit;
    // The mask has a single bit set, for example 256 for layer 8, so colliders on other layers do
    // not stop the ray.
    if (Physics::Raycast(ray.origin, ray.direction, hit, kInfinity, 1u << ground))
        transform().SetPosition(hit.point);
}

}  // namespace hw

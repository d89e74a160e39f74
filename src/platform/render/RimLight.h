#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"

namespace hw {

class Renderer;

/// A bright edge on every lit surface of this object and its descendants, strongest where the
/// surface turns away from the camera: it lifts the hero and the enemies off a busy level. Data only;
/// the runner adds `color` × `strength` × (1 − n·v)^`power` to the lit colour. Switching the
/// component off removes the edge.
class RimLight final : public Component {
public:
    Color color{1.0f, 0.95f, 0.8f, 1.0f};
    float strength = 0.6f;
    /// Higher is a thinner edge.
    float power = 3.0f;

    /// The nearest active and enabled rim light on the renderer's object or its ancestors, or nullptr.
    static const RimLight* For(const Renderer& renderer);

    static void Describe(TypeBuilder<RimLight>& type);
};

}  // namespace hw
